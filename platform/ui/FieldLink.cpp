#include "platform/ui/FieldLink.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/RecordWindow.h"

#include <QApplication>
#include <QPushButton>

namespace ui {

namespace {
QList<FieldLink *> &liveLinks()
{
    static QList<FieldLink *> links;
    return links;
}
} // namespace

FieldLink::FieldLink(QObject *owner) : QObject(owner)
{
    liveLinks().append(this);
}

FieldLink::~FieldLink()
{
    liveLinks().removeOne(this);
}

bool FieldLink::commitAll()
{
    const QList<FieldLink *> links = liveLinks();
    for (FieldLink *link : links)
        if (link->commitPending && !link->commitPending())
            return false;
    return true;
}

bool FieldLink::leftForCancel(const QWidget *control)
{
    // The focus widget is already the new one while the old one is told it lost the focus.
    const auto *window = qobject_cast<const RecordWindow *>(control->window());
    return window && QApplication::focusWidget() == window->BitBtnCancel;
}

void FieldLink::bind(db::DataSource *source, const QString &fieldName)
{
    for (auto &connection : m_connections)
        disconnect(connection);
    m_source = source;
    m_fieldName = fieldName;
    if (m_source) {
        m_connections[0] = connect(m_source, &db::DataSource::dataChanged, this, &FieldLink::dataChanged);
        // Any assignment may change this field's value too (calculated and lookup fields follow others).
        m_connections[1] = connect(m_source, &db::DataSource::fieldChanged, this, &FieldLink::dataChanged);
        m_connections[2] = connect(m_source, &db::DataSource::stateChanged, this, [this] {
            Q_EMIT stateChanged();
            Q_EMIT dataChanged();
        });
        m_connections[3] = connect(m_source, &QObject::destroyed, this, [this] {
            m_source = nullptr;
            Q_EMIT dataChanged();
        });
    }
    Q_EMIT stateChanged();
    Q_EMIT dataChanged();
}

db::DataSet *FieldLink::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

db::Field *FieldLink::field() const
{
    db::DataSet *set = dataSet();
    if (!set || !set->active() || m_fieldName.isEmpty())
        return nullptr;
    return set->findField(m_fieldName);
}

bool FieldLink::editing() const
{
    const db::DataSet *set = dataSet();
    return set && set->isEditing();
}

bool FieldLink::readOnly() const
{
    const db::Field *f = field();
    return !f || f->readOnly || !f->isData() || f->dataSet().readOnly();
}

bool FieldLink::edit()
{
    if (readOnly())
        return false;
    if (editing())
        return true;
    // Called from key and mouse handlers: a refusal (a record locked by another user, say) goes to
    // the exception handler here and the input is dropped.
    bool editable = false;
    guarded(parent(), [&] { editable = m_source->edit(); });
    return editable;
}

} // namespace ui

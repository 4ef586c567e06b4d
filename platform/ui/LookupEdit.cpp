#include "platform/ui/LookupEdit.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/ExceptionHandler.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace ui {

LookupEdit::LookupEdit(QWidget *parent)
    : QWidget(parent), m_link(new FieldLink(this)), m_edit(new QLineEdit(this)), m_button(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setText(QStringLiteral("\u25bc"));
    setFocusProxy(m_edit);
    m_edit->installEventFilter(this);
    connect(m_button, &QToolButton::clicked, this, [this] { guarded(this, [this] { choose(); }); });
    connect(m_edit, &QLineEdit::textEdited, this, [this] { m_typed = true; });
    connect(m_edit, &QLineEdit::editingFinished, this, &LookupEdit::commitTyped);
    connect(m_link, &FieldLink::dataChanged, this, &LookupEdit::reload);
}

void LookupEdit::setLookup(db::DataSource *lookupSource, const QString &lookupField, const QList<GridColumn> &columns)
{
    m_lookupSource = lookupSource;
    m_lookupField = lookupField;
    m_columns = columns;
}

void LookupEdit::setTypingAllowed(bool allowed)
{
    m_edit->setReadOnly(!allowed);
}

QString LookupEdit::text() const
{
    return m_edit->text();
}

QString LookupEdit::acceptedText() const
{
    if (m_typed)
        const_cast<LookupEdit *>(this)->commitTyped();
    return m_edit->text();
}

void LookupEdit::setText(const QString &code)
{
    m_code = code;
    m_edit->setText(code);
    m_typed = false;
}

void LookupEdit::reload()
{
    if (const db::Field *field = m_link->field())
        setText(field->asString());
    else if (m_link->dataSource())
        setText({});
}

bool LookupEdit::positionOn(const QString &code)
{
    db::DataSet *lookup = m_lookupSource ? m_lookupSource->dataSet() : nullptr;
    if (!lookup || !lookup->active())
        return false;
    return lookup->locate(m_lookupField, {code});
}

void LookupEdit::takeCurrentRow()
{
    const db::DataSet *lookup = m_lookupSource ? m_lookupSource->dataSet() : nullptr;
    if (!lookup || !lookup->active() || lookup->isEmpty())
        return;
    const QString code = lookup->field(m_lookupField).asString();
    if (m_link->dataSource()) {
        if (!m_link->edit()) {
            reload();
            return;
        }
        m_link->field()->setString(code);
        reload();
    } else {
        setText(code);
    }
}

void LookupEdit::commitTyped()
{
    if (!m_typed)
        return;
    m_typed = false;
    const QString typed = m_edit->text().trimmed();
    bool taken = false;
    guarded(this, [&] {
        if (typed.isEmpty() || positionOn(typed) || !m_limited) {
            if (m_link->dataSource()) {
                if (!m_link->edit())
                    return;
                m_link->field()->setString(typed);
            }
            m_code = typed;
            taken = true;
        }
    });
    if (!taken)
        setText(m_code);   // not in the list: the previous code comes back
    else if (m_link->dataSource())
        reload();
}

bool LookupEdit::eventFilter(QObject *watched, QEvent *event)
{
    // A list that cannot be typed into opens wherever it is clicked.
    if (watched == m_edit && event->type() == QEvent::MouseButtonPress && m_edit->isReadOnly()) {
        guarded(this, [this] { choose(); });
        return true;
    }
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool opens = (key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier) || key->key() == Qt::Key_F4;
        if (opens) {
            guarded(this, [this] { choose(); });
            return true;
        }
        if (keyChangesText(key) && !m_edit->isReadOnly() && m_link->dataSource() && !m_link->edit())
            return true;   // bound and not editable: the key is dropped
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ui

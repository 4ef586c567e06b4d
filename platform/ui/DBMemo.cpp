#include "platform/ui/DBMemo.h"

#include "platform/db/Field.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/ExceptionHandler.h"

#include <QKeyEvent>

namespace ui {

DBMemo::DBMemo(QWidget *parent) : QPlainTextEdit(parent), m_link(new FieldLink(this))
{
    connect(m_link, &FieldLink::dataChanged, this, &DBMemo::reload);
    m_link->commitPending = [this] { return commit(); };
}

void DBMemo::reload()
{
    m_dirty = false;
    const db::Field *field = m_link->field();
    setReadOnly(m_link->readOnly());
    setPlainText(field ? field->asString() : QString());
    m_dirty = false;
}

bool DBMemo::commit()
{
    if (!m_dirty)
        return true;
    db::Field *field = m_link->field();
    if (!field || !m_link->editing()) {
        reload();
        return false;
    }
    const QString typed = toPlainText();
    if (!guarded(this, [&] { field->setString(typed); }))
        return false;
    m_dirty = false;
    return true;
}

void DBMemo::keyPressEvent(QKeyEvent *event)
{
    if (keyChangesText(event) || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (isReadOnly() || !m_link->edit()) {
            event->accept();
            return;
        }
        m_dirty = true;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    commit();
}

} // namespace ui

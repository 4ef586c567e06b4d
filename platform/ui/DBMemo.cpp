/*
 * Binds a plain-text editor to a field through a FieldLink. Link data changes reload the text. Any
 * text change, from keys, paste or a drop, first starts the edit; if the edit is refused, the
 * field's text is reloaded over the change, and otherwise the memo is marked dirty. commit writes
 * the typed text to the field on focus loss or when the link calls commitPending. m_reloading
 * keeps the memo's own setPlainText from counting as a user change, and m_keepText makes a reload
 * during startEdit leave the text on screen.
 */
#include "platform/ui/DBMemo.h"

#include "platform/db/Field.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/ExceptionHandler.h"

#include <QKeyEvent>

namespace ui {

DBMemo::DBMemo(QWidget *parent) : QPlainTextEdit(parent), m_link(new FieldLink(this))
{
    connect(m_link, &FieldLink::dataChanged, this, &DBMemo::reload);
    connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::takeChange);
    m_link->commitPending = [this] { return commit(); };
}

void DBMemo::reload()
{
    // Read-only state is refreshed even when m_keepText skips the text.
    setReadOnly(m_link->readOnly());
    if (m_keepText)
        return;
    const db::Field *field = m_link->field();
    // setPlainText emits textChanged; without this flag takeChange would treat the reload as
    // typing and start an edit.
    m_reloading = true;
    setPlainText(field ? field->asString() : QString());
    m_reloading = false;
    m_dirty = false;
}

void DBMemo::takeChange()
{
    if (m_reloading)
        return;
    // With no data source the change only marks the memo dirty.
    if (m_link->dataSource() && !m_link->editing() && !startEdit()) {
        reload();
        return;
    }
    m_dirty = true;
}

bool DBMemo::startEdit()
{
    // The edit shows the field again; the text and selection on screen stay as the user has them.
    m_keepText = true;
    const bool editable = m_link->edit();
    m_keepText = false;
    return editable;
}

bool DBMemo::commit()
{
    if (!m_dirty)
        return true;
    db::Field *field = m_link->field();
    // The typed text is thrown away by reloading when there is no field or the dataset is no
    // longer editing.
    if (!field || !m_link->editing()) {
        reload();
        return false;
    }
    const QString typed = toPlainText();
    // On a refused value m_dirty stays set, so the text is kept and a later commit tries again.
    if (!guarded(this, [&] { field->setString(typed); }))
        return false;
    m_dirty = false;
    return true;
}

void DBMemo::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter insert a line break, so they need the edit too.
    if (keyChangesText(event) || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Dropped before it changes anything when the field may not be written.
        if (isReadOnly() || !startEdit()) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    // The result is ignored here; a failed commit leaves the text dirty.
    commit();
}

} // namespace ui

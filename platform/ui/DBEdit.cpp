#include "platform/ui/DBEdit.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/FieldText.h"

#include <QKeyEvent>
#include <QTimer>

namespace ui {

bool keyChangesText(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
        event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))
        return true;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        return true;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier);
}

DBEdit::DBEdit(QWidget *parent) : QLineEdit(parent), m_link(new FieldLink(this))
{
    connect(m_link, &FieldLink::dataChanged, this, &DBEdit::reload);
    m_link->commitPending = [this] { return commit(); };
    connect(m_link, &FieldLink::stateChanged, this, &DBEdit::updateReadOnly);
    connect(this, &QLineEdit::textEdited, this, &DBEdit::takeEdit);
    connect(this, &QLineEdit::returnPressed, this, &DBEdit::commit);
}

void DBEdit::setAlwaysReadOnly(bool readOnly)
{
    m_alwaysReadOnly = readOnly;
    updateReadOnly();
}

bool DBEdit::mayNotChange() const
{
    // In browse without autoEdit nothing may change the text, whatever the route (keys, an input
    // method, paste, a drop): a change shown there would only be undone when the edit is left.
    const bool waitsForEdit = m_link->field() && !m_link->editing() && !m_link->dataSource()->autoEdit();
    return m_alwaysReadOnly || m_link->readOnly() || waitsForEdit;
}

void DBEdit::updateReadOnly()
{
    const db::Field *field = m_link->field();
    setReadOnly(mayNotChange());
    const int length = field && field->kind() == db::FieldKind::String && field->size() > 0 ? field->size() : 32767;
    if (length != maxLength()) {
        setMaxLength(length);
        updateGeometry();
    }
}

int DBEdit::fullValueWidth() const
{
    // Qt's own hint is 17 'x' wide; the same frame and margins around the field's width instead.
    const int plain = QLineEdit::sizeHint().width();
    if (maxLength() >= 32767)
        return plain;
    return plain - 17 * fontMetrics().horizontalAdvance(QLatin1Char('x')) + maxLength() * fontMetrics().averageCharWidth();
}

QSize DBEdit::sizeHint() const
{
    const QSize plain = QLineEdit::sizeHint();
    return {qMax(plain.width(), fullValueWidth()), plain.height()};
}

QSize DBEdit::minimumSizeHint() const
{
    const QSize plain = QLineEdit::minimumSizeHint();
    return {qMax(plain.width(), fullValueWidth()), plain.height()};
}

void DBEdit::reload()
{
    m_dirty = false;
    m_refused.reset();
    const db::Field *field = m_link->field();
    if (!field) {
        clear();
        return;
    }
    updateReadOnly();
    setText(m_link->editing() ? ui::editText(*field) : ui::displayText(*field));
}

bool DBEdit::commit()
{
    if (!m_dirty || !m_link->dataSource())
        return true;
    db::Field *field = m_link->field();
    if (!field || !m_link->editing()) {
        reload();
        return false;
    }
    const QString typed = text();
    if (m_refused && typed == *m_refused)
        return false;   // refused already, and said so once
    const bool stored = guarded(this, [&] { writeTypedText(*field, typed); });
    if (stored) {
        reload();
        return true;
    }
    // The value was refused: keep what was typed so it can be mended.
    setText(typed);
    m_dirty = true;
    m_refused = typed;
    return false;
}

void DBEdit::takeEdit()
{
    if (m_link->dataSource() && !m_link->editing()) {
        // Text changed by a route other than a key (an input method, paste, a drop) while browsing
        // with autoEdit: start the edit now and keep the text, or undo it when the edit is refused.
        const QString changed = text();
        const int position = cursorPosition();
        if (!m_link->edit()) {
            reload();
            return;
        }
        setText(changed);
        setCursorPosition(position);
    }
    m_dirty = true;
    m_refused.reset();
}

bool DBEdit::event(QEvent *event)
{
    // autoEdit can be switched without a notice from the data source: check it before user input.
    switch (event->type()) {
    case QEvent::FocusIn: case QEvent::KeyPress: case QEvent::InputMethod: case QEvent::DragEnter:
    case QEvent::ContextMenu: case QEvent::MouseButtonPress:
        if (m_link->field())
            setReadOnly(mayNotChange());   // not updateReadOnly: setting the length drops the selection
        break;
    default:
        break;
    }
    return QLineEdit::event(event);
}

void DBEdit::keyPressEvent(QKeyEvent *event)
{
    if (keyChangesText(event) && m_link->dataSource() && !m_link->editing() &&
        !(m_alwaysReadOnly || m_link->readOnly())) {
        // Starting the edit shows the field again in its edit format; the key then applies to that
        // text as it would have to the shown one.
        const bool allSelected = hasSelectedText() && selectedText() == text();
        const int position = cursorPosition();
        if (!m_link->edit()) {
            event->accept();   // not editable now: the key is dropped
            return;
        }
        if (allSelected)
            selectAll();
        else
            setCursorPosition(qMin(position, int(text().size())));
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (FieldLink::leftForCancel(this))
        return;   // the typing stays pending: Cancel reloads it, and a refused Cancel leaves it to be written
    if (!commit() && m_dirty)
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}

} // namespace ui

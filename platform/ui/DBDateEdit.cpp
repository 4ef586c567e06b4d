#include "platform/ui/DBDateEdit.h"
#include "platform/sys/Clock.h"

#include "platform/ui/DateText.h"

#include <QAction>
#include <QCalendarWidget>
#include <QStyle>
#include <QKeyEvent>

#include <utility>

namespace ui {

DBDateEdit::DBDateEdit(QWidget *parent) : DBEdit(parent), m_calendar(new QCalendarWidget(this))
{
    m_calendar->setWindowFlags(Qt::Popup);
    m_calendar->setObjectName(QStringLiteral("Calendar"));
    connect(m_calendar, &QCalendarWidget::activated, this, &DBDateEdit::takeCalendarDate);
    connect(m_calendar, &QCalendarWidget::clicked, this, &DBDateEdit::takeCalendarDate);
    QAction *drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    connect(drop, &QAction::triggered, this, &DBDateEdit::showCalendar);
}

QDate DBDateEdit::date() const
{
    return parseShortDate(text());
}

void DBDateEdit::setDate(const QDate &date)
{
    setText(formatShortDate(date));
}

void DBDateEdit::showCalendar()
{
    if (isReadOnly())
        return;
    m_calendar->setSelectedDate(date().isValid() ? date() : sys::today());
    m_calendar->adjustSize();
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DBDateEdit::takeCalendarDate(const QDate &picked)
{
    m_calendar->hide();
    setFocus(Qt::PopupFocusReason);
    if (link()->dataSource() && !link()->edit())
        return;
    setDate(picked);
    Q_EMIT textEdited(text());
    if (commit())
        Q_EMIT closeUp();
}

void DBDateEdit::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Down && event->modifiers() & Qt::AltModifier) || event->key() == Qt::Key_F4) {
        showCalendar();
        return;
    }
    selectDigitToTypeOver(*event);
    DBEdit::keyPressEvent(event);
}

void DBDateEdit::selectDigitToTypeOver(const QKeyEvent &event)
{
    const QString key = event.text();
    if (key.size() != 1 || !key.front().isDigit() || event.modifiers() & (Qt::ControlModifier | Qt::AltModifier) ||
        hasSelectedText() || isReadOnly())
        return;
    int at = cursorPosition();
    // The edit starts before the digit is chosen: starting it shows the field again.
    if (link()->dataSource() && !link()->editing()) {
        if (!link()->edit())
            return;   // not editable now: the key is dropped
        setCursorPosition(qMin(at, int(text().size())));
    }
    const QString shown = text();
    if (at < shown.size() && !shown.at(at).isDigit())
        ++at;   // a separator is stepped over, never typed over
    if (at < shown.size() && shown.at(at).isDigit())
        setSelection(at, 1);
}

void DBDateEdit::focusInEvent(QFocusEvent *event)
{
    DBEdit::focusInEvent(event);   // selects the text when entered by Tab
    // A click places the cursor as its press lands; the release then selects, unless the user dragged
    // a selection of his own.
    m_selectOnRelease = event->reason() == Qt::MouseFocusReason;
}

void DBDateEdit::mouseReleaseEvent(QMouseEvent *event)
{
    DBEdit::mouseReleaseEvent(event);
    if (std::exchange(m_selectOnRelease, false) && !hasSelectedText())
        selectAll();
}

void DBDateEdit::focusOutEvent(QFocusEvent *event)
{
    m_selectOnRelease = false;
    DBEdit::focusOutEvent(event);
    // An unbound date shows as read, so "1/2/49" is seen to mean 2049.
    if (!link()->dataSource() && date().isValid())
        setDate(date());
}

} // namespace ui

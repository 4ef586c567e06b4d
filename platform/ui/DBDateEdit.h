// A date edit (TwwDBDateTimePicker): a DBEdit for date fields that shows dd/mm/yyyy, reads two-digit years
// with the epoch 1950 and opens a calendar with Alt+Down or F4; a date picked there is written at once
// (closeUp). Entered by Tab or a click, it selects its date, so that typing a new date replaces it; typed
// at a cursor inside the date, a digit replaces the digit there and the separators are stepped over, so
// the date keeps its shape. Unbound (the report dialogs' date pickers) it holds a date of its own; empty
// text is no date.
#pragma once

#include "platform/ui/DBEdit.h"

#include <QDate>

class QCalendarWidget;

namespace ui {

class DBDateEdit : public DBEdit {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget *parent = nullptr);

    QDate date() const;   // invalid for empty or unreadable text
    void setDate(const QDate &date);
    void showCalendar();

Q_SIGNALS:
    void closeUp();   // a date was picked from the calendar and written

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void takeCalendarDate(const QDate &date);
    // Before a digit is typed at the cursor: selects the digit it replaces, if there is one.
    void selectDigitToTypeOver(const QKeyEvent &event);

    QCalendarWidget *m_calendar;
    bool m_selectOnRelease = false;   // entered by a click: the release selects the date
};

} // namespace ui

// A lookup combo (TwwDBLookupCombo): its list drops down as a grid of the lookup dataset's columns,
// standing on the row of the present code; typing in the list moves to the first code that begins
// with what was typed, Enter or a click takes the row, Esc or a click outside the list leaves the code
// as it was (and puts the lookup dataset back). With auto drop-down the list opens when the control is
// entered.
#pragma once

#include "platform/ui/LookupEdit.h"

namespace ui {

class DBGrid;

class DBLookupCombo : public LookupEdit {
    Q_OBJECT
public:
    explicit DBLookupCombo(QWidget *parent = nullptr);

    void choose() override;
    bool isDroppedDown() const;
    DBGrid *listGrid() const { return m_grid; }
    // Closes the list: takes the row the list stands on, or puts the lookup dataset back.
    void closeList(bool take);
    void setAutoDropDown(bool on) { m_autoDropDown = on; }
    QString searchText() const { return m_search; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void searchList(const QString &typed);
    void endList(bool take);

    bool m_listOpen = false;
    bool m_autoDropDown = false;
    QString m_search;
    QWidget *m_popup;
    DBGrid *m_grid;
    qint64 m_before = 0;
};

} // namespace ui

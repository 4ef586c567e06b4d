// A lookup combo (TwwDBLookupCombo): its list drops down as a grid of the lookup dataset's columns,
// standing on the row of the present code; Enter or a click takes the row, Esc leaves the code as it
// was (and puts the lookup dataset back).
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_popup;
    DBGrid *m_grid;
    qint64 m_before = 0;
};

} // namespace ui

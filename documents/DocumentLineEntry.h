// A document line as the clerk enters it in an entry window's grid, the same in the sales and purchase
// windows: the code cell (a line's stock code, a payment line's invoice), whose code is taken in however
// the cell is left, the stock item taken into
// the line, the quantity asked through the quantity dialog in the units of the line's item, and the save
// check that every line's item is still in the stock file. The windows decide what each does and what
// follows (the price proposal of their document).
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

class TDlgShowUnit;

namespace db {
class DataSet;
class Table;
}  // namespace db

namespace ui {
class DBGrid;
}

namespace documents {

// The code column of a line grid, bound to the line's `field`. The code typed or chosen in its cell is
// taken into the line as the cell is left, whichever way (ui::DBGrid::setCellExit): `take` runs while the
// line is being written and holds a code other than the one it had when the cursor came into the cell.
// `onward` says the cursor went on along the line, so the window may move it on (to the quantity);
// otherwise it left the line or the grid and stays where the clerk put it. A throw from `take` refuses
// the leave.
class LineCodeCell : public QObject {
public:
    using Take = std::function<void(bool onward)>;
    LineCodeCell(ui::DBGrid& grid, int column, QString field, Take take);

    // The line's present code is in: the window filled the line from the item itself (F6, a choice).
    void taken();

private:
    ui::DBGrid& m_grid;
    int m_column;
    QString m_field;
    Take m_take;
    QString m_codeOnEntry;
};

// The item the stock table stands on, taken into the line: its name and its two units.
void takeStockItem(db::DataSet& line, const db::DataSet& stock);

enum class LineQuantity { NotEntered, WithoutItem, OfItem };

// Asks the line's quantity: for a line with an item in its large and small units (the large one only
// when the item has a quantity per large unit), priced per large unit when a large quantity is given;
// for a line without an item only in small units, its units hidden. `accepted` runs once the dialog was
// accepted, before the line takes the quantity. `inRange` (when set) then tells whether the line stays
// inside the fixed-point range of the rules (TdmMasterData::lineInRange): when it does not, the line
// gets back the quantities it had and "LineOutOfRange" is raised. OfItem asks the caller for the line's
// price.
LineQuantity enterLineQuantity(TDlgShowUnit& dialog, db::DataSet& line, db::Table& stock,
                               const std::function<void()>& accepted, const std::function<bool()>& inRange = {});

// The ItemNo of the first line whose item is not in the stock file (it would move no stock); null when
// there is none.
QVariant lineWithUnknownItem(db::DataSet& lines, db::Table& stock);

}  // namespace documents

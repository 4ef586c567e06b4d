// A document line as the clerk enters it in an entry window's grid, the same in the sales and purchase
// windows: the stock item taken into the line, the quantity asked through the quantity dialog in the
// units of the line's item, and the save check that every line's item is still in the stock file. The
// windows decide when each runs and what follows (the price proposal of their document).
#pragma once

#include <QVariant>

#include <functional>

class TDlgShowUnit;

namespace db {
class DataSet;
class Table;
}  // namespace db

namespace sales {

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

}  // namespace sales

// What the stock reports share: a setup whose combos choose a range of items from the data module's
// taStock, and the quantity display format of their layouts.
#pragma once

#include "reports/ReportDialog.h"

namespace db {
class DataSet;
}

namespace reports {

inline const QString quantityFormat = QStringLiteral("#,0;-#,0");

// Combos on taStock's StockCode; `columns` names the drop-down's columns (a key of section StockReports).
ReportDialogSetup stockRangeSetup(const ReportContext &context, const QString &formName, const QString &dialog,
                                  const lang::Key &caption, const lang::Key &columns);
// The lookup fields LargeUnit and SmallUnit of a journal or adjustment row: the English unit names of
// its item (InventoryCode) in `stock`, a table of stock.db keyed by StockCode.
void addUnitLookups(db::DataSet &rows, db::DataSet &stock);

// The drop-down columns "Stock Code", "Stock Name", "Stock On Hand".
inline constexpr lang::Key stockLookupColumns = LANG_KEY_IN("StockReports", "StockLookup.Columns");

} // namespace reports

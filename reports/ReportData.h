// Small data helpers of the report dialogs' own datasets.
#pragma once

namespace db {
class DataSet;
}

namespace reports {

// Declares every stored field of a table's record layout (e.g. "ARJNL.DB") on a dataset, so that a
// query over that table can add calculated fields of its own and still offer all columns to templates.
void declareTableFields(db::DataSet &dataSet, const char *fileName);

} // namespace reports

// The accounting years a year end has closed: once the company's StartDate is set (the year end sets it to
// the day after the year it closes), nothing dated before it is entered any more, with the ledger link on
// or off. An empty start date closes nothing. The entry windows ask at Save; the openings and the
// utilities never ask. No widget code here.
#pragma once

#include <QDate>

namespace db {
class Database;
}

namespace data {

// The company's start date when `date` falls before it, read as stored (a year end run in another copy
// counts at once); a null date when `date` is open for entries, is itself null, or no start date is set.
QDate closedYearStart(db::Database& database, const QDate& date);

}  // namespace data

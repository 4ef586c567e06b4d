// The document counters of the one-row table systemno.DB. The row is locked only for the moment a
// number is taken or given back: a lock that another copy of the program holds is waited for briefly,
// then the command is refused with "record locked". No widget code here.
#pragma once

#include <QString>

namespace db {
class Table;
}

namespace data {

constexpr int documentNumberLength = 20;   // IncrementCode's maximum length for document numbers

// The counter row in Edit, read again under its lock.
void editCounters(db::Table& numbers);
// `counter` back to `number` while it still holds the successor of `number`, so a number is given back
// only while nobody has taken a later one.
void giveBackCounter(db::Table& numbers, const QString& counter, const QString& number);

}  // namespace data

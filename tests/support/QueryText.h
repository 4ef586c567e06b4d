// Query results as text, for tests that compare tables before and after or read one figure back.
#pragma once

#include <QString>

namespace db {
class Database;
}

namespace testsupport {

// The first column of the first row of a query; empty when it has no rows.
QString firstValue(db::Database &database, const QString &sql);

// Every row of a query as text, one line per row, fields ended by '|'.
QString rowsText(db::Database &database, const QString &sql);

// Every row of a table as text, in storage order.
QString tableText(db::Database &database, const QString &table);

} // namespace testsupport

// What must hold on a data folder after a copy of the program was killed in the middle of its work,
// read straight from the tables on a fresh connection. Each check returns the problems found, empty when
// the folder is sound.
#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Database;
}

namespace reliability {

// The engine's own check of the file: every page, index and constraint (on the server: every index).
QStringList integrityProblems(db::Database& database);

// No partial invoice: every header has its lines, a stock-journal row per stocked line, its
// receivables-journal row and its open item, and none of those rows stands without its header.
QStringList invoiceWholenessProblems(db::Database& database);

// Stock on hand is the opening stock plus the stock journal; a customer's balance is the opening
// balance plus its open items less what was paid on them.
QStringList balanceProblems(db::Database& database);

// What the invariants module reports (PeriodCount becomes 12, the periods the folders hold).
QStringList invariantProblems(db::Database& database);

// The auditor with every check ticked, run on a copy of the folder (the folder itself is left alone):
// every table it changed and every finding it logged. The derived data the posting rules wrote must be
// what the auditor would write.
QStringList auditorProblems(const QString& folder);

// Every row of a statement, its columns joined by '|' (null as "<null>").
QStringList rowsOf(db::Database& database, const QString& sql);

}  // namespace reliability

// What must hold on a data folder after a copy of the program was killed in the middle of its work,
// read straight from the tables on a fresh connection. The invoice checks stand in for the shared
// invariants module: each returns the problems found, empty when the folder is sound.
#pragma once

#include <QString>
#include <QStringList>
#include <map>

namespace db {
class Database;
}

namespace reliability {

// The engine's own check of the file: every page, index and constraint.
QStringList integrityProblems(db::Database& database);

// No partial invoice: every header has its lines, a stock-journal row per stocked line, its
// receivables-journal row and its open item, and none of those rows stands without its header.
QStringList invoiceWholenessProblems(db::Database& database);

// Stock on hand is the opening stock plus the stock journal; a customer's balance is the opening
// balance plus its open items less what was paid on them.
QStringList balanceProblems(db::Database& database);

// Every invoice the tables hold, by number, in the form the driver acknowledges.
std::map<QString, QString> invoiceStates(db::Database& database);

// An invoice as compared between the driver's promise and the tables.
QString invoiceState(const QString& client, int lines, double quantity, double deposit, double discountRate,
                     double rate);

}  // namespace reliability

// One day's sales invoices, vendor invoices, customer receipts and vendor payments as balanced voucher
// lines for the outside accounting system Larkspur: each kind of amount goes to an account of the
// one-row mapping table Qarv, the lines are collected in toacjnl and written, in the table's key order,
// to the fixed-width file <ddmmyyyy>.Txt in the data folder. Headless: the window TfmToQarv shows what
// a run returns.
#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace db {
class Database;
}

namespace voucher_export {

// An account of the outside system: main (4), department (2) and sub-account (4).
struct Account {
    QString main, dept, sub;
    bool operator==(const Account&) const = default;
};

// The kinds of amount, in the order of the mapping table's fields.
enum class Kind { Sales, Ar, Deposit, Discount, Purchase, Ap, PurchaseDiscount, Payment };
constexpr int kindCount = 8;

struct Mapping {
    std::array<Account, kindCount> accounts;
    Account& operator[](Kind kind) { return accounts[size_t(kind)]; }
    const Account& operator[](Kind kind) const { return accounts[size_t(kind)]; }
    bool operator==(const Mapping&) const = default;
};

// The three field names of a kind in Qarv ("SalesMain", "SalesDept", "SalesSub").
std::array<QString, 3> accountFields(Kind kind);

// The codes a new mapping row starts with.
Mapping defaultMapping();

// Creates Qarv and toacjnl from the table script when the data folder lacks them.
void ensureTables(db::Database& database, const QString& definitionFile);

// The mapping row; false when the table has none (a row whose Co is empty counts).
bool readMapping(db::Database& database, Mapping& mapping);
// Saves the one mapping row: the existing row is updated whatever its key, else one is added.
void saveMapping(db::Database& database, const Mapping& mapping);

// Two kinds that would put two lines of one voucher on one main account.
struct Conflict {
    Kind first, second;
    QString mainAccount;
};
std::vector<Conflict> conflicts(const Mapping& mapping);

struct Line {
    QString voucherNo;
    QDate voucherDate;
    Account account;
    QString description;
    double amount = 0;   // debit positive, credit negative, in cents
};

// The day's lines in the order they are made; `documents` counts the rows the four queries returned.
struct Lines {
    std::vector<Line> lines;
    int documents = 0;
};
Lines collectLines(db::Database& database, const Mapping& mapping, QDate day);

// One record of the file: 85 bytes, then CR LF.
QByteArray record(const Line& line);
constexpr int recordWidth = 85;

QString fileName(QDate day);   // "05032024.Txt"

enum class Outcome { Completed, NoData, MappingConflict, FileInvalid };
struct Result {
    Outcome outcome = Outcome::Completed;
    QString filePath;                    // the file written, or the one that could not be
    std::vector<Conflict> conflicts;     // with MappingConflict
};

using Progress = std::function<void(int written, int total)>;

// Where the export file goes: the data folder, or with the tables on a database server the current
// folder (the one the program was started in).
QString exportFolder(const db::Database& database);

// The whole export of `day` into `folder`: toacjnl emptied and filled, then the file written from it.
// Nothing is written on NoData or MappingConflict; an existing file of the day is replaced on success.
Result exportDay(db::Database& database, const Mapping& mapping, QDate day, const QString& folder,
                 const Progress& progress = {});

}  // namespace voucher_export

// The invariants of the derived data: what the posting rules keep in step with the documents and journals,
// stated over the tables, and every row that disagrees reported with its rule, table, key and the expected
// and stored values. Reading only: nothing here changes a row. It is this program's definition of
// consistent data; the transaction auditor restores it, and the year end, the emptying and the tests check
// it.
//
// The rules:
//   (a) an open item's Paid and ForPaid are what recalculatedPaid gives: its base (what its own document or
//       opening row gives it) plus what the receipts or payments allocate to it, capped at its totals in the
//       direction of their sign unless it already stores exactly that sum;
//   (b) a customer's or vendor's CurrentBal is ItemTotal - Paid summed over its open items;
//   (c) a stock item's StockOnHand is its OpeningStock plus the Qty of its stock-journal rows;
//   (d) every account has its balance rows "00" to PeriodCount; for each account but StockClosing1, period
//       "00" holds its Opening, each later period the Dr - Cr of its journal lines there, YTDBal the running
//       sum and the chart's CurrentBal the last YTDBal;
//   (e) the "Opening" open items and the opening rows (aropen, ApOpen) match one to one;
//   (f) every stock-journal row of a document kind that has lines has its source line, and none has an
//       empty reason;
//   (g) every "Gl" journal row has its voucher line, and every voucher line its journal row.
// Amounts are compared in the scaled form. The sums come from grouped or keyed queries, each table read
// once, in SQL that SQLite and PostgreSQL both accept.
#pragma once

#include "platform/money/Scaled.h"

#include <QString>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace db {
class Database;
class Field;
}

namespace invariants {

struct Finding {
    char rule = 0;       // 'a' .. 'g'
    QString table;       // the table of the row concerned
    QString key;         // its key, parts joined by ';'
    QString field;       // the value in question; empty when the row itself should exist or not
    QString expected;
    QString stored;

    // "(a) Arunpay I0001 Paid: expected 10.0000, stored 12.0000"
    QString text() const;
    bool operator==(const Finding&) const = default;
};

using Findings = std::vector<Finding>;

// Every rule over the data. `periodCount` is the shell's PeriodCount; the StockClosing1 account is read
// from ACDEF.
Findings check(db::Database& database, int periodCount);

// The rules one by one, each appending what it finds.
void checkOpenItemsPaid(db::Database& database, Findings& out);               // (a)
void checkPartyBalances(db::Database& database, Findings& out);               // (b)
void checkStockOnHand(db::Database& database, Findings& out);                 // (c)
void checkAccountBalances(db::Database& database, int periodCount, Findings& out);   // (d)
void checkOpenings(db::Database& database, Findings& out);                    // (e)
void checkStockJournalSources(db::Database& database, Findings& out);         // (f)
void checkLedgerVouchers(db::Database& database, Findings& out);              // (g)

// --- what the open items' recalculation shares with the posting rules ---

enum class Side { Customer, Vendor };

struct PaidAmounts {
    money::Scaled paid, forPaid;
    bool operator==(const PaidAmounts&) const = default;
};

// One open item with everything its paid amounts rest on, as forEachOpenItem reads it.
struct OpenItem {
    QString invoiceNo, type;
    money::Scaled itemTotal, foreignItemTotal, paid, forPaid;
    double curRate = 0;
    PaidAmounts base;        // from the document its Type names, or its opening row; 0 when that is missing
    PaidAmounts allocated;   // the allocation lines' Pay and ForPay, each term in the scaled form
};

// The open items of a side in InvoiceNo order, with their bases and allocations: one statement.
void forEachOpenItem(db::Database& database, Side side, const std::function<void(const OpenItem&)>& each);

// --- the sums the rules rest on, shared with the transaction auditor that restores them ---

// An amount column summed in the scaled form, each term brought to four decimals first, as the posting
// rules add them: exact whatever the number of rows. Read the result with scaledSumOf.
QString scaledSum(const QString& column);
money::Scaled scaledSumOf(const db::Field& field);

// ItemTotal - Paid over each customer's or vendor's open items, by its code (rule b).
std::map<QString, money::Scaled> outstandingByParty(db::Database& database, Side side);
// The Qty of the stock-journal rows by stock code (rule c).
std::map<QString, money::Scaled> stockMovement(db::Database& database);
// The Dr - Cr of the journal lines by account and period (rule d).
std::map<std::pair<QString, QString>, money::Scaled> journalMovement(db::Database& database);
// The StockClosing1 account of ACDEF's first row, whose balances no journal line restates (rule d).
QString stockClosingAccount(db::Database& database);
// A balance period's name: "00" .. "12".
QString periodName(int period);

// A document's figures as stored in its header, and the base its open item takes from them: the posting
// rules' own function (data::salesOpenItem, data::purchaseOpenItem). `sign` is -1 for a return.
struct DocumentFigures {
    double foreignItemTotal = 0, itemTotal = 0, discountAmount = 0, discountAmount2 = 0, deposit = 0, curRate = 0;
};
PaidAmounts documentBase(Side side, const DocumentFigures& document, int sign);
// An opening row's base: its Paid brought to cents, its ForPaid.
PaidAmounts openingBase(double paid, double forPaid);

// The paid amounts the item must hold. When its stored ones equal base + allocated they stay; otherwise
// Paid is base + allocated, or ItemTotal when that goes beyond it (above a non-negative total, below a
// negative one), and ForPaid stays when it converts to the new Paid at the item's rate, else it is the new
// Paid over the rate in cents, capped at ForeignItemTotal the same way. A rate of 0 where that division is
// needed raises data::RateError.
PaidAmounts recalculatedPaid(const OpenItem& item);

}  // namespace invariants

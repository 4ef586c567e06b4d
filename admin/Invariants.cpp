/*
 * Checks stored derived figures against values recomputed from their source rows and collects
 * every mismatch as a Finding; every query here is a SELECT. check runs rules a to g in a fixed
 * order, each appending to the same Findings list, so findings come out grouped by rule. Sums are
 * formed in SQL as rounded ten-thousandths via scaledSum and read back through scaledSumOf, so
 * float sums over many rows do not drift. Customer and vendor checks share one code path,
 * differing only in the table and column names that tablesOf picks. Rules a to d compare
 * recomputed amounts with stored ones; rules e to g report rows missing their counterpart row.
 */
#include "admin/Invariants.h"

#include "data/InvoiceCalc.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/money/Cents.h"

#include <cmath>
#include <map>
#include <optional>

namespace invariants {

using money::Scaled;

namespace {

// For columns built with scaledSum, which already hold ten-thousandths; they go through fromRaw
// and must not pass through scaled(), which treats its input as an amount.
Scaled raw(const db::Field* field)
{
    return scaledSumOf(*field);
}

// For plain stored amount columns, converted from their floating value.
Scaled scaled(const db::Field* field)
{
    return Scaled(field->asFloat());
}

// Four decimals match the ten-thousandths that scaledSum produces, e.g. a raw 12345 prints as
// "1.2345".
QString amountText(Scaled v)
{
    return QString::number(v.toDouble(), 'f', 4);
}

// Runs `sql` and hands each row's fields to `each`, in order.
void forEachRow(db::Database& database, const QString& sql, const std::function<void(const std::vector<db::Field*>&)>& each)
{
    db::Query q;
    q.setDatabase(&database);
    q.setSql(sql);
    q.open();
    for (; !q.eof(); q.next())
        each(q.fields());
    q.close();
}

// Appends only on a mismatch, with both values printed by amountText so the finding shows the
// exact scaled figures that differed.
void compare(Findings& out, char rule, const QString& table, const QString& key, const QString& field, Scaled expected,
             Scaled stored)
{
    if (expected != stored)
        out.push_back({rule, table, key, field, amountText(expected), amountText(stored)});
}

// The table and column names one side of the ledger uses; the same checks run over either set.
struct SideTables {
    const char* openItems;
    const char* party;
    const char* partyField;
    const char* allocations;
    const char* openings;
    const char* document;   // Type "In"
    const char* returns;    // Type "SR" or "VR"
    const char* returnType;
};

// Both sets are function statics returned by reference; any side other than Customer gets the
// vendor names.
const SideTables& tablesOf(Side side)
{
    static const SideTables customer{"Arunpay", "client", "ClientCode", "ARPAID", "aropen", "invoice", "SR", "SR"};
    static const SideTables vendor{"ApUnpay", "vendor", "VendorCode", "ApPaid", "ApOpen", "purchase", "VR", "VR"};
    return side == Side::Customer ? customer : vendor;
}

// Whether value lies past total in the direction of total's sign: for total 100, 120 is beyond and
// 80 is not; for total -100, -120 is beyond and -80 is not. A zero total counts as positive.
bool beyond(Scaled value, Scaled total)
{
    return total >= Scaled() ? value > total : value < total;
}

}  // namespace

// Renders e.g. "(a) Arunpay INV1 Paid: expected 10.0000, stored 9.5000"; the field part is left
// out when empty.
QString Finding::text() const
{
    QString t = QStringLiteral("(%1) %2 %3").arg(QLatin1Char(rule)).arg(table, key);
    if (!field.isEmpty())
        t += QLatin1Char(' ') + field;
    return t + QStringLiteral(": expected %1, stored %2").arg(expected, stored);
}

// Each row is rounded to ten-thousandths before summing, so 1.23456 contributes 12346; COALESCE
// turns an empty group into 0 instead of NULL.
QString scaledSum(const QString& column)
{
    return QStringLiteral("COALESCE(SUM(ROUND(%1 * 10000)), 0.0)").arg(column);
}

// The SQL sum arrives as a float; llround makes it an exact integer count of raw units.
Scaled scaledSumOf(const db::Field& field)
{
    return Scaled::fromRaw(std::llround(field.asFloat()));
}

// Per party code, the sum of ItemTotal minus the sum of Paid over its open items, in raw units;
// parties without open items are absent from the map.
std::map<QString, Scaled> outstandingByParty(db::Database& database, Side side)
{
    const SideTables& t = tablesOf(side);
    std::map<QString, Scaled> out;
    forEachRow(database,
               QStringLiteral("SELECT \"%1\", %2 - %3 FROM \"%4\" GROUP BY \"%1\"")
                   .arg(QLatin1StringView(t.partyField), scaledSum(QStringLiteral("\"ItemTotal\"")),
                        scaledSum(QStringLiteral("\"Paid\"")), QLatin1StringView(t.openItems)),
               [&](const std::vector<db::Field*>& f) { out[f[0]->asString()] = raw(f[1]); });
    return out;
}

// Net journal quantity per inventory code, in raw units.
std::map<QString, Scaled> stockMovement(db::Database& database)
{
    std::map<QString, Scaled> movement;
    forEachRow(database,
               QStringLiteral("SELECT \"InventoryCode\", %1 FROM \"stockjnl\" GROUP BY \"InventoryCode\"")
                   .arg(scaledSum(QStringLiteral("\"Qty\""))),
               [&](const std::vector<db::Field*>& f) { movement[f[0]->asString()] = raw(f[1]); });
    return movement;
}

// Debit minus credit per account and period pair, keyed by the period text as stored in JNL.
std::map<std::pair<QString, QString>, Scaled> journalMovement(db::Database& database)
{
    std::map<std::pair<QString, QString>, Scaled> movement;
    forEachRow(database,
               QStringLiteral("SELECT \"AccountCode\", \"Period\", %1 - %2 FROM \"JNL\" GROUP BY \"AccountCode\", \"Period\"")
                   .arg(scaledSum(QStringLiteral("\"Dr\"")), scaledSum(QStringLiteral("\"Cr\""))),
               [&](const std::vector<db::Field*>& f) { movement[{f[0]->asString(), f[1]->asString()}] = raw(f[2]); });
    return movement;
}

// Only the first ACDEF row by ID counts, cut to 20 characters; with no rows the result stays
// empty.
QString stockClosingAccount(db::Database& database)
{
    QString stockClosing;
    bool first = true;
    forEachRow(database, QStringLiteral("SELECT \"StockClosing1\" FROM \"ACDEF\" ORDER BY \"ID\""),
               [&](const std::vector<db::Field*>& f) {
                   if (first)
                       stockClosing = f[0]->asString().left(20);
                   first = false;
               });
    return stockClosing;
}

// Two digits, zero-padded: 3 gives "03", 0 gives "00", matching the text keys read from ACBAL and
// JNL.
QString periodName(int period)
{
    return QStringLiteral("%1").arg(period, 2, 10, QLatin1Char('0'));
}

// Recomputes the paid amounts a document header implies: the header balance comes from
// salesHeaderFigures, then salesOpenItem or purchaseOpenItem derives paid and forPaid from it;
// sign is 1 for an invoice or purchase and -1 for a return.
PaidAmounts documentBase(Side side, const DocumentFigures& d, int sign)
{
    data::SalesHeaderInput in;
    in.foreignItemTotal = d.foreignItemTotal;
    in.discountAmount = d.discountAmount;
    in.discountAmount2 = d.discountAmount2;
    in.deposit = d.deposit;
    in.curRate = d.curRate;
    in.itemTotal = d.itemTotal;
    data::OpenItemSource source;
    source.foreignItemTotal = d.foreignItemTotal;
    source.itemTotal = d.itemTotal;
    source.discountAmount = d.discountAmount;
    source.discountAmount2 = d.discountAmount2;
    source.balance = data::salesHeaderFigures(in).balance;
    source.deposit = d.deposit;
    source.curRate = d.curRate;
    source.sign = sign;
    const data::OpenItemAmounts item = side == Side::Customer ? data::salesOpenItem(source) : data::purchaseOpenItem(source);
    return {item.paid, item.forPaid};
}

// Paid is rounded to cents; forPaid is taken as stored.
PaidAmounts openingBase(double paid, double forPaid)
{
    return {Scaled(money::cents(paid)), Scaled(forPaid)};
}

// Expected paid is base plus allocations. When that equals the stored pair it is returned
// unchanged; otherwise paid is capped at itemTotal, e.g. itemTotal 100, base 60, allocated 50
// gives 110, capped to 100. Stored forPaid is kept when it times curRate equals the new paid;
// otherwise paid is divided by the rate, rounded to cents and capped at foreignItemTotal.
// checkOpenItemsPaid catches a data::RateError raised during this computation.
PaidAmounts recalculatedPaid(const OpenItem& item)
{
    const Scaled paid = item.base.paid + item.allocated.paid;
    const Scaled forPaid = item.base.forPaid + item.allocated.forPaid;
    if (item.paid == paid && item.forPaid == forPaid)
        return {item.paid, item.forPaid};
    PaidAmounts out{beyond(paid, item.itemTotal) ? item.itemTotal : paid, item.forPaid};
    if (Scaled(item.forPaid.toDouble() * item.curRate) != out.paid) {
        const Scaled converted(money::cents(data::divideByRate(out.paid.toDouble(), item.curRate)));
        out.forPaid = beyond(converted, item.foreignItemTotal) ? item.foreignItemTotal : converted;
    }
    return out;
}

// One query joins each open item to its document (Type "In"), its return (the side's return type),
// its opening row and the summed allocations. Columns 0 to 6 are the open item, 7 to 12 the
// document figures from whichever of d or r matched, 13 the sign (1 document, -1 return, 0
// neither), 14 the opening flag, 15 and 16 the opening amounts, 17 and 18 the allocations in raw
// units. Items ordered by InvoiceNo.
void forEachOpenItem(db::Database& database, Side side, const std::function<void(const OpenItem&)>& each)
{
    const SideTables& t = tablesOf(side);
    const QString documentColumns = QStringLiteral(
        "COALESCE(d.\"ForeignItemTotal\", r.\"ForeignItemTotal\", 0.0), COALESCE(d.\"ItemTotal\", r.\"ItemTotal\", 0.0), "
        "COALESCE(d.\"DiscountAmount\", r.\"DiscountAmount\", 0.0), COALESCE(d.\"DiscountAmount2\", r.\"DiscountAmount2\", 0.0), "
        "COALESCE(d.\"Deposit\", r.\"Deposit\", 0.0), COALESCE(d.\"CurRate\", r.\"CurRate\", 0.0), "
        "CASE WHEN d.\"InvoiceNo\" IS NOT NULL THEN 1 WHEN r.\"InvoiceNo\" IS NOT NULL THEN -1 ELSE 0 END");
    const QString sql =
        QStringLiteral("SELECT u.\"InvoiceNo\", u.\"Type\", u.\"ItemTotal\", u.\"ForeignItemTotal\", u.\"Paid\", u.\"ForPaid\", "
                       "u.\"CurRate\", %1, "
                       "CASE WHEN o.\"InvoiceNo\" IS NULL THEN 0 ELSE 1 END, COALESCE(o.\"Paid\", 0.0), COALESCE(o.\"ForPaid\", 0.0), "
                       "COALESCE(a.\"Pay\", 0.0), COALESCE(a.\"ForPay\", 0.0) "
                       "FROM \"%2\" u "
                       "LEFT JOIN \"%3\" d ON u.\"Type\" = 'In' AND d.\"InvoiceNo\" = u.\"InvoiceNo\" "
                       "LEFT JOIN \"%4\" r ON u.\"Type\" = '%5' AND r.\"InvoiceNo\" = u.\"InvoiceNo\" "
                       "LEFT JOIN \"%6\" o ON u.\"Type\" = 'Opening' AND o.\"InvoiceNo\" = u.\"InvoiceNo\" "
                       "LEFT JOIN (SELECT \"InvoiceNo\", %7 AS \"Pay\", %8 AS \"ForPay\" FROM \"%9\" GROUP BY \"InvoiceNo\") a "
                       "ON a.\"InvoiceNo\" = u.\"InvoiceNo\" "
                       "ORDER BY u.\"InvoiceNo\"")
            .arg(documentColumns, QLatin1StringView(t.openItems), QLatin1StringView(t.document),
                 QLatin1StringView(t.returns), QLatin1StringView(t.returnType), QLatin1StringView(t.openings),
                 scaledSum(QStringLiteral("\"Pay\"")), scaledSum(QStringLiteral("\"ForPay\"")),
                 QLatin1StringView(t.allocations));
    forEachRow(database, sql, [&](const std::vector<db::Field*>& f) {
        OpenItem item;
        item.invoiceNo = f[0]->asString();
        item.type = f[1]->asString();
        item.itemTotal = scaled(f[2]);
        item.foreignItemTotal = scaled(f[3]);
        item.paid = scaled(f[4]);
        item.forPaid = scaled(f[5]);
        item.curRate = f[6]->asFloat();
        // A document or return wins over an opening; an item matching none keeps a default base,
        // so only its allocations count.
        if (const int document = int(f[13]->asInteger()); document != 0) {
            const DocumentFigures d{f[7]->asFloat(), f[8]->asFloat(), f[9]->asFloat(),
                                    f[10]->asFloat(), f[11]->asFloat(), f[12]->asFloat()};
            item.base = documentBase(side, d, document);
        } else if (f[14]->asInteger() != 0) {
            item.base = openingBase(f[15]->asFloat(), f[16]->asFloat());
        }
        // Allocations come from scaledSum columns, hence raw rather than scaled.
        item.allocated = {raw(f[17]), raw(f[18])};
        each(item);
    });
}

// Rule a, for both sides. A rate error produces one CurRate finding for that item in place of the
// Paid and ForPaid comparisons.
void checkOpenItemsPaid(db::Database& database, Findings& out)
{
    for (Side side : {Side::Customer, Side::Vendor}) {
        const QString table = QString::fromLatin1(tablesOf(side).openItems);
        forEachOpenItem(database, side, [&](const OpenItem& item) {
            try {
                const PaidAmounts expected = recalculatedPaid(item);
                compare(out, 'a', table, item.invoiceNo, QStringLiteral("Paid"), expected.paid, item.paid);
                compare(out, 'a', table, item.invoiceNo, QStringLiteral("ForPaid"), expected.forPaid, item.forPaid);
            } catch (const data::RateError&) {
                out.push_back({'a', table, item.invoiceNo, QStringLiteral("CurRate"), QStringLiteral("a rate to divide by"),
                               QStringLiteral("0")});
            }
        });
    }
}

// Rule b: each party's CurrentBal must equal its outstanding open items; a party with no open
// items is expected at zero. Outstanding amounts of codes missing from the party table are not
// reported.
void checkPartyBalances(db::Database& database, Findings& out)
{
    for (Side side : {Side::Customer, Side::Vendor}) {
        const SideTables& t = tablesOf(side);
        const std::map<QString, Scaled> outstanding = outstandingByParty(database, side);
        forEachRow(database,
                   QStringLiteral("SELECT \"%1\", \"CurrentBal\" FROM \"%2\" ORDER BY \"%1\"")
                       .arg(QLatin1StringView(t.partyField), QLatin1StringView(t.party)),
                   [&](const std::vector<db::Field*>& f) {
                       const auto found = outstanding.find(f[0]->asString());
                       compare(out, 'b', QString::fromLatin1(t.party), f[0]->asString(), QStringLiteral("CurrentBal"),
                               found == outstanding.end() ? Scaled() : found->second, scaled(f[1]));
                   });
    }
}

// Rule c: StockOnHand must equal OpeningStock plus the net journal quantity for that code, or just
// OpeningStock when the journal has none.
void checkStockOnHand(db::Database& database, Findings& out)
{
    const std::map<QString, Scaled> moved = stockMovement(database);
    forEachRow(database,
               QStringLiteral("SELECT \"StockCode\", \"StockOnHand\", \"OpeningStock\" FROM \"stock\" ORDER BY \"StockCode\""),
               [&](const std::vector<db::Field*>& f) {
                   const auto found = moved.find(f[0]->asString());
                   compare(out, 'c', QStringLiteral("stock"), f[0]->asString(), QStringLiteral("StockOnHand"),
                           scaled(f[2]) + (found == moved.end() ? Scaled() : found->second), scaled(f[1]));
               });
}

// Rule d, on period balances per account; periodCount is the last period number, so 12 means
// periods 00 to 12.
void checkAccountBalances(db::Database& database, int periodCount, Findings& out)
{
    const QString stockClosing = stockClosingAccount(database);
    const std::map<std::pair<QString, QString>, Scaled> movement = journalMovement(database);
    struct Row {
        Scaled current, ytd;
    };
    // Inner maps sort by period text, which the two-digit names keep in numeric order.
    std::map<QString, std::map<QString, Row>> rows;   // account, period in text order
    forEachRow(database, QStringLiteral("SELECT \"AccountCode\", \"Period\", \"CurrentBal\", \"YTDBal\" FROM \"ACBAL\""),
               [&](const std::vector<db::Field*>& f) {
                   rows[f[0]->asString()][f[1]->asString()] = {scaled(f[2]), scaled(f[3])};
               });
    forEachRow(database, QStringLiteral("SELECT \"AccountCode\", \"Opening\", \"CurrentBal\" FROM \"acchart\" ORDER BY \"AccountCode\""),
               [&](const std::vector<db::Field*>& f) {
                   const QString account = f[0]->asString();
                   std::map<QString, Row>& periods = rows[account];
                   // Existing rows plus missing periods as nullopt, so a missing period still adds
                   // its movement to the running total before being skipped.
                   std::map<QString, std::optional<Row>> walk;   // the rows the account has or must have
                   for (const auto& [period, row] : periods)
                       walk[period] = row;
                   // Each missing period from 00 to periodCount gets its own finding; periods
                   // stored beyond periodCount are still walked.
                   for (int p = 0; p <= periodCount; ++p) {
                       const QString period = periodName(p);
                       if (!periods.count(period)) {
                           out.push_back({'d', QStringLiteral("ACBAL"), account + u';' + period, QString(),
                                          QStringLiteral("a balance row"), QStringLiteral("none")});
                           walk[period] = std::nullopt;
                       }
                   }
                   // The stock closing account is checked only for missing rows, not for amounts.
                   if (account == stockClosing)
                       return;
                   Scaled running;
                   for (const auto& [period, row] : walk) {
                       const auto moved = movement.find({account, period});
                       // Period 00 takes the account's Opening from acchart; later periods take
                       // the journal movement, or zero without any. Example: opening 100, movement
                       // 20 in 01 and -5 in 02 give YTD 100, 120, 115.
                       const Scaled current = period == QLatin1String("00") ? scaled(f[1])
                                              : moved == movement.end() ? Scaled()
                                                                        : moved->second;
                       running += current;
                       if (!row)
                           continue;
                       const QString key = account + u';' + period;
                       compare(out, 'd', QStringLiteral("ACBAL"), key, QStringLiteral("CurrentBal"), current, row->current);
                       compare(out, 'd', QStringLiteral("ACBAL"), key, QStringLiteral("YTDBal"), running, row->ytd);
                   }
                   // The chart's CurrentBal must equal the running total after the last walked
                   // period, 115 in the example above.
                   compare(out, 'd', QStringLiteral("acchart"), account, QStringLiteral("CurrentBal"), running, scaled(f[2]));
               });
}

// Rule e, both directions: opening rows without an open item of the same number, and open items of
// type Opening without an opening row.
void checkOpenings(db::Database& database, Findings& out)
{
    for (Side side : {Side::Customer, Side::Vendor}) {
        const SideTables& t = tablesOf(side);
        const QString openItems = QString::fromLatin1(t.openItems), openings = QString::fromLatin1(t.openings);
        forEachRow(database,
                   QStringLiteral("SELECT o.\"InvoiceNo\" FROM \"%1\" o WHERE NOT EXISTS "
                                  "(SELECT 1 FROM \"%2\" u WHERE u.\"InvoiceNo\" = o.\"InvoiceNo\") ORDER BY 1")
                       .arg(openings, openItems),
                   [&](const std::vector<db::Field*>& f) {
                       out.push_back({'e', openItems, f[0]->asString(), QString(), QStringLiteral("an open item of type Opening"),
                                      QStringLiteral("none")});
                   });
        forEachRow(database,
                   QStringLiteral("SELECT u.\"InvoiceNo\" FROM \"%1\" u WHERE u.\"Type\" = 'Opening' AND NOT EXISTS "
                                  "(SELECT 1 FROM \"%2\" o WHERE o.\"InvoiceNo\" = u.\"InvoiceNo\") ORDER BY 1")
                       .arg(openItems, openings),
                   [&](const std::vector<db::Field*>& f) {
                       out.push_back({'e', openItems, f[0]->asString(), QString(), QStringLiteral("no open item"),
                                      QStringLiteral("an Opening without its row in ") + openings});
                   });
    }
}

// Rule f: journal rows with an empty or NULL reason, or whose reason names a source with no
// matching line; any other reason value is not checked. The finding key joins BillNo, ItemNo and
// reason with ";".
void checkStockJournalSources(db::Database& database, Findings& out)
{
    const QString sql = QStringLiteral(
        "SELECT j.\"BillNo\", j.\"ItemNo\", COALESCE(j.\"Reason\", ''), j.\"InventoryCode\" FROM \"stockjnl\" j WHERE "
        "COALESCE(j.\"Reason\", '') = '' "
        "OR (j.\"Reason\" = 'Invoice' AND NOT EXISTS (SELECT 1 FROM \"invitem\" l WHERE l.\"InvoiceNo\" = j.\"BillNo\" "
        "AND l.\"ItemNo\" = j.\"ItemNo\")) "
        "OR (j.\"Reason\" = 'Purchase' AND NOT EXISTS (SELECT 1 FROM \"PurItem\" l WHERE l.\"InvoiceNo\" = j.\"BillNo\" "
        "AND l.\"ItemNo\" = j.\"ItemNo\")) "
        "OR (j.\"Reason\" = 'GoodsReceipt' AND NOT EXISTS (SELECT 1 FROM \"GRItem\" l WHERE l.\"GoodsReceiptNo\" = j.\"BillNo\" "
        "AND l.\"ItemNo\" = j.\"ItemNo\")) "
        "OR (j.\"Reason\" = 'Adjustment' AND NOT EXISTS (SELECT 1 FROM \"stockadj\" a WHERE a.\"JnlNo\" = j.\"BillNo\")) "
        "ORDER BY 1, 2, 3");
    forEachRow(database, sql, [&](const std::vector<db::Field*>& f) {
        const QString reason = f[2]->asString();
        out.push_back({'f', QStringLiteral("stockjnl"), f[0]->asString() + u';' + f[1]->asString() + u';' + reason,
                       QString(), reason.isEmpty() ? QStringLiteral("a reason") : QStringLiteral("its source line"),
                       QStringLiteral("none (item %1)").arg(f[3]->asString())});
    });
}

// Rule g, both directions: GL-type journal rows without their voucher line, and voucher lines
// without a journal row of any type.
void checkLedgerVouchers(db::Database& database, Findings& out)
{
    forEachRow(database,
               QStringLiteral("SELECT j.\"JnlNo\", j.\"ItemNo\", j.\"AccountCode\" FROM \"JNL\" j WHERE j.\"VoucherType\" = 'Gl' "
                              "AND NOT EXISTS (SELECT 1 FROM \"GLITEM\" g WHERE g.\"VoucherNo\" = j.\"JnlNo\" "
                              "AND g.\"ItemNo\" = j.\"ItemNo\") ORDER BY 1, 2"),
               [&](const std::vector<db::Field*>& f) {
                   out.push_back({'g', QStringLiteral("JNL"), f[0]->asString() + u';' + f[1]->asString(), QString(),
                                  QStringLiteral("its voucher line"), QStringLiteral("none (account %1)").arg(f[2]->asString())});
               });
    forEachRow(database,
               QStringLiteral("SELECT g.\"VoucherNo\", g.\"ItemNo\", g.\"AccountCode\" FROM \"GLITEM\" g WHERE NOT EXISTS "
                              "(SELECT 1 FROM \"JNL\" j WHERE j.\"JnlNo\" = g.\"VoucherNo\" AND j.\"ItemNo\" = g.\"ItemNo\") "
                              "ORDER BY 1, 2"),
               [&](const std::vector<db::Field*>& f) {
                   out.push_back({'g', QStringLiteral("GLITEM"), f[0]->asString() + u';' + f[1]->asString(), QString(),
                                  QStringLiteral("its journal row"), QStringLiteral("none (account %1)").arg(f[2]->asString())});
               });
}

// The call order fixes the order of the findings, rule a first.
Findings check(db::Database& database, int periodCount)
{
    Findings out;
    checkOpenItemsPaid(database, out);
    checkPartyBalances(database, out);
    checkStockOnHand(database, out);
    checkAccountBalances(database, periodCount, out);
    checkOpenings(database, out);
    checkStockJournalSources(database, out);
    checkLedgerVouchers(database, out);
    return out;
}

}  // namespace invariants

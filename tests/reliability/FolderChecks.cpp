#include "tests/reliability/FolderChecks.h"

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <cmath>
#include <functional>
#include <vector>

namespace reliability {

namespace {

// Runs a statement and calls `row` with each row's fields.
void eachRow(db::Database& database, const QString& sql, const std::function<void(const std::vector<db::Field*>&)>& row)
{
    db::Query q;
    q.setDatabase(&database);
    q.setSql(sql);
    q.open();
    for (q.first(); !q.eof(); q.next())
        row(q.fields());
}

// Every row of a statement that lists faults, as "<what>: <columns>".
void collect(db::Database& database, const QString& what, const QString& sql, QStringList& problems)
{
    eachRow(database, sql, [&](const std::vector<db::Field*>& f) {
        QStringList values;
        for (const db::Field* field : f)
            values << field->asString();
        problems << what + QStringLiteral(": ") + values.join(QLatin1Char('|'));
    });
}

QString amount(double v) { return QString::number(v, 'f', 4); }

}  // namespace

QStringList integrityProblems(db::Database& database)
{
    QStringList result;
    eachRow(database, QStringLiteral("PRAGMA integrity_check"),
            [&](const std::vector<db::Field*>& f) { result << f[0]->asString(); });
    return result == QStringList{QStringLiteral("ok")} ? QStringList() : result;
}

QStringList invoiceWholenessProblems(db::Database& database)
{
    QStringList p;
    collect(database, QStringLiteral("invoice without lines"),
            QStringLiteral("select i.\"InvoiceNo\" from \"invoice\" i where not exists "
                           "(select 1 from \"invitem\" l where l.\"InvoiceNo\" = i.\"InvoiceNo\")"),
            p);
    collect(database, QStringLiteral("line without its invoice"),
            QStringLiteral("select l.\"InvoiceNo\", l.\"ItemNo\" from \"invitem\" l where not exists "
                           "(select 1 from \"invoice\" i where i.\"InvoiceNo\" = l.\"InvoiceNo\")"),
            p);
    collect(database, QStringLiteral("stocked line without one stock-journal row"),
            QStringLiteral("select l.\"InvoiceNo\", l.\"ItemNo\" from \"invitem\" l "
                           "where coalesce(l.\"InventoryCode\", '') <> '' and (select count(*) from \"stockjnl\" j "
                           "where j.\"BillNo\" = l.\"InvoiceNo\" and j.\"ItemNo\" = l.\"ItemNo\" and j.\"Reason\" = 'Invoice') <> 1"),
            p);
    collect(database, QStringLiteral("stock-journal row without its line"),
            QStringLiteral("select j.\"BillNo\", j.\"ItemNo\" from \"stockjnl\" j where j.\"Reason\" = 'Invoice' and not exists "
                           "(select 1 from \"invitem\" l where l.\"InvoiceNo\" = j.\"BillNo\" and l.\"ItemNo\" = j.\"ItemNo\")"),
            p);
    collect(database, QStringLiteral("invoice without one receivables-journal row"),
            QStringLiteral("select i.\"InvoiceNo\" from \"invoice\" i where (select count(*) from \"ARJNL\" a "
                           "where a.\"BillNo\" = i.\"InvoiceNo\" and a.\"JnlNo\" = i.\"ARJnlNo\" and a.\"Source\" = 'SI') <> 1"),
            p);
    collect(database, QStringLiteral("receivables-journal row without its invoice"),
            QStringLiteral("select a.\"JnlNo\", a.\"BillNo\" from \"ARJNL\" a where a.\"Source\" = 'SI' and not exists "
                           "(select 1 from \"invoice\" i where i.\"InvoiceNo\" = a.\"BillNo\")"),
            p);
    collect(database, QStringLiteral("invoice without one open item"),
            QStringLiteral("select i.\"InvoiceNo\" from \"invoice\" i where (select count(*) from \"Arunpay\" u "
                           "where u.\"InvoiceNo\" = i.\"InvoiceNo\") <> 1"),
            p);
    collect(database, QStringLiteral("open item without its invoice"),
            QStringLiteral("select u.\"InvoiceNo\" from \"Arunpay\" u where not exists "
                           "(select 1 from \"invoice\" i where i.\"InvoiceNo\" = u.\"InvoiceNo\")"),
            p);
    return p;
}

QStringList balanceProblems(db::Database& database)
{
    QStringList p;
    eachRow(database,
            QStringLiteral("select s.\"StockCode\", coalesce(s.\"StockOnHand\", 0), coalesce(s.\"OpeningStock\", 0) + "
                           "coalesce((select sum(j.\"Qty\") from \"stockjnl\" j where j.\"InventoryCode\" = s.\"StockCode\"), 0) "
                           "from \"stock\" s order by 1"),
            [&](const std::vector<db::Field*>& f) {
                if (std::abs(f[1]->asFloat() - f[2]->asFloat()) > 1e-6)
                    p << QStringLiteral("stock on hand of %1 is %2, the journal gives %3")
                             .arg(f[0]->asString(), amount(f[1]->asFloat()), amount(f[2]->asFloat()));
            });
    eachRow(database,
            QStringLiteral("select c.\"ClientCode\", coalesce(c.\"CurrentBal\", 0), coalesce(c.\"OpeningBal\", 0) + "
                           "coalesce((select sum(coalesce(u.\"ItemTotal\", 0) - coalesce(u.\"Paid\", 0)) from \"Arunpay\" u "
                           "where u.\"ClientCode\" = c.\"ClientCode\"), 0) from \"client\" c order by 1"),
            [&](const std::vector<db::Field*>& f) {
                if (std::abs(f[1]->asFloat() - f[2]->asFloat()) > 0.005)
                    p << QStringLiteral("balance of %1 is %2, the open items give %3")
                             .arg(f[0]->asString(), amount(f[1]->asFloat()), amount(f[2]->asFloat()));
            });
    return p;
}

QString invoiceState(const QString& client, int lines, double quantity, double deposit, double discountRate, double rate)
{
    return QStringLiteral("client=%1;lines=%2;qty=%3;deposit=%4;discount=%5;rate=%6")
        .arg(client)
        .arg(lines)
        .arg(amount(quantity), amount(deposit), amount(discountRate), amount(rate));
}

std::map<QString, QString> invoiceStates(db::Database& database)
{
    std::map<QString, QString> states;
    eachRow(database,
            QStringLiteral("select i.\"InvoiceNo\", i.\"ClientCode\", "
                           "(select count(*) from \"invitem\" l where l.\"InvoiceNo\" = i.\"InvoiceNo\"), "
                           "(select coalesce(sum(l.\"Qty\"), 0) from \"invitem\" l where l.\"InvoiceNo\" = i.\"InvoiceNo\"), "
                           "coalesce(i.\"Deposit\", 0), coalesce(i.\"DiscountRate\", 0), coalesce(i.\"CurRate\", 0), "
                           "(select count(*) from \"invoice\" d where d.\"InvoiceNo\" = i.\"InvoiceNo\") from \"invoice\" i"),
            [&](const std::vector<db::Field*>& f) {
                QString state = invoiceState(f[1]->asString(), int(f[2]->asInteger()), f[3]->asFloat(), f[4]->asFloat(),
                                             f[5]->asFloat(), f[6]->asFloat());
                if (f[7]->asInteger() != 1)
                    state += QStringLiteral(";stored=%1").arg(f[7]->asInteger());   // exactly once
                states[f[0]->asString()] = state;
            });
    return states;
}

}  // namespace reliability

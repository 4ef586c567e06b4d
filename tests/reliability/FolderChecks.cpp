/*
 * Checks a data folder after a kill, in several passes. It checks storage integrity, and that each
 * stored invoice is whole with its lines, stock-journal, receivables-journal and open-item rows.
 * It checks that stock and customer balances agree with their journals, and that the application's
 * invariants hold. It also checks that running the auditor on a copy of the folder changes no
 * table. Each check returns readable problem lines, and an empty list when it passes. Most are SQL
 * statements whose returned rows are the faults, formatted by rowsOf as values joined by pipes.
 * auditorProblems sets the global current user and period count around its run and restores the
 * user afterwards.
 */
#include "tests/reliability/FolderChecks.h"

#include "tests/reliability/HarnessStore.h"

#include "admin/Auditor.h"
#include "admin/Invariants.h"
#include "data/DataModulePorts.h"
#include "data/dmMData.h"
#include "data/dmMDataGlobals.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <map>
#include <stdexcept>

namespace reliability {

namespace {

// Each row a statement returns is a fault: "<what>: <columns>".
struct FaultQuery {
    const char* what;
    const char* sql;
};

// For example, an invoice 17 with no lines yields "invoice without lines: 17".
QStringList faults(db::Database& database, std::initializer_list<FaultQuery> queries)
{
    QStringList problems;
    for (const FaultQuery& q : queries)
        for (const QString& row : rowsOf(database, QString::fromLatin1(q.sql)))
            problems << QStringLiteral("%1: %2").arg(QLatin1StringView(q.what), row);
    return problems;
}

}  // namespace

// A null shows as "<null>", so the row 17, null reads "17|<null>".
QStringList rowsOf(db::Database& database, const QString& sql)
{
    db::Query q;
    q.setDatabase(&database);
    q.setSql(sql);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        QStringList values;
        for (const db::Field* f : q.fields())
            if (f->name() != QLatin1String("rowid"))   // the server's row number, shown where a statement names it
                values << (f->isNull() ? QStringLiteral("<null>") : f->asString());
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

QStringList integrityProblems(db::Database& database)
{
    // On the server: every index checked against its table's ordering rules (amcheck, shipped with it).
    if (database.onServer()) {
        try {
            database.execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS amcheck"));
            rowsOf(database, QStringLiteral("select count(*) from (select bt_index_check(c.oid) from pg_index i "
                                            "join pg_class c on c.oid = i.indexrelid join pg_am a on a.oid = c.relam "
                                            "where a.amname = 'btree' and c.relnamespace = current_schema()::regnamespace) t"));
            return {};
        } catch (const db::DatabaseError& e) {
            return {QStringLiteral("index check: ") + QString::fromLocal8Bit(e.what())};
        }
    }
    // A sound SQLite file returns the single row "ok". Any other result is reported as it is.
    const QStringList result = rowsOf(database, QStringLiteral("PRAGMA integrity_check"));
    return result == QStringList{QStringLiteral("ok")} ? QStringList() : result;
}

QStringList invoiceWholenessProblems(db::Database& database)
{
    // The checks come in both directions. Each "one ... row" check compares a count with 1, so a
    // missing row and a duplicated row are both caught. A stocked line is one with a non-empty
    // InventoryCode.
    return faults(
        database,
        {{"invoice without lines",
          "select i.\"InvoiceNo\" from \"invoice\" i where not exists "
          "(select 1 from \"invitem\" l where l.\"InvoiceNo\" = i.\"InvoiceNo\")"},
         {"line without its invoice",
          "select l.\"InvoiceNo\", l.\"ItemNo\" from \"invitem\" l where not exists "
          "(select 1 from \"invoice\" i where i.\"InvoiceNo\" = l.\"InvoiceNo\")"},
         {"stocked line without one stock-journal row",
          "select l.\"InvoiceNo\", l.\"ItemNo\" from \"invitem\" l "
          "where coalesce(l.\"InventoryCode\", '') <> '' and (select count(*) from \"stockjnl\" j "
          "where j.\"BillNo\" = l.\"InvoiceNo\" and j.\"ItemNo\" = l.\"ItemNo\" and j.\"Reason\" = 'Invoice') <> 1"},
         {"stock-journal row without its line",
          "select j.\"BillNo\", j.\"ItemNo\" from \"stockjnl\" j where j.\"Reason\" = 'Invoice' and not exists "
          "(select 1 from \"invitem\" l where l.\"InvoiceNo\" = j.\"BillNo\" and l.\"ItemNo\" = j.\"ItemNo\")"},
         {"invoice without one receivables-journal row",
          "select i.\"InvoiceNo\" from \"invoice\" i where (select count(*) from \"ARJNL\" a "
          "where a.\"BillNo\" = i.\"InvoiceNo\" and a.\"JnlNo\" = i.\"ARJnlNo\" and a.\"Source\" = 'SI') <> 1"},
         {"receivables-journal row without its invoice",
          "select a.\"JnlNo\", a.\"BillNo\" from \"ARJNL\" a where a.\"Source\" = 'SI' and not exists "
          "(select 1 from \"invoice\" i where i.\"InvoiceNo\" = a.\"BillNo\")"},
         {"invoice without one open item",
          "select i.\"InvoiceNo\" from \"invoice\" i where (select count(*) from \"Arunpay\" u "
          "where u.\"InvoiceNo\" = i.\"InvoiceNo\") <> 1"},
         {"open item without its invoice",
          "select u.\"InvoiceNo\" from \"Arunpay\" u where not exists "
          "(select 1 from \"invoice\" i where i.\"InvoiceNo\" = u.\"InvoiceNo\")"}});
}

QStringList balanceProblems(db::Database& database)
{
    // Stock must equal its opening stock plus its journal quantities, within 1e-6. A customer's
    // balance must equal opening plus the sum of ItemTotal minus Paid, within 0.005. For example,
    // opening 100 and one item of 50 with 20 paid expects 130: a stored 130.004 passes and 130.01
    // fails.
    return faults(
        database,
        {{"stock on hand against the journal (item|on hand|journal)",
          "select * from (select s.\"StockCode\", coalesce(s.\"StockOnHand\", 0) as h, coalesce(s.\"OpeningStock\", 0) + "
          "coalesce((select sum(j.\"Qty\") from \"stockjnl\" j where j.\"InventoryCode\" = s.\"StockCode\"), 0) as e "
          "from \"stock\" s) t where abs(h - e) > 1e-6 order by 1"},
         {"balance against the open items (customer|balance|open items)",
          "select * from (select c.\"ClientCode\", coalesce(c.\"CurrentBal\", 0) as h, coalesce(c.\"OpeningBal\", 0) + "
          "coalesce((select sum(coalesce(u.\"ItemTotal\", 0) - coalesce(u.\"Paid\", 0)) from \"Arunpay\" u "
          "where u.\"ClientCode\" = c.\"ClientCode\"), 0) as e from \"client\" c) t where abs(h - e) > 0.005 order by 1"}});
}

QStringList invariantProblems(db::Database& database)
{
    // The global is set before the check and also passed to it.
    PeriodCount = 12;
    QStringList problems;
    for (const invariants::Finding& f : invariants::check(database, PeriodCount))
        problems << QStringLiteral("invariants: ") + f.text();
    return problems;
}

namespace {

// It shows nothing, answers every question with yes and returns text keys unchanged, so the
// auditor runs without a user.
struct SilentMessages : MessagePort {
    void show(Kind, const QString&, const QString&) override {}
    bool ask(Kind, const QString&, const QString&) override { return true; }
    QString text(const QString& key) override { return key; }
};

// Every table, row by row and every column.
std::map<QString, QStringList> snapshot(db::Database& database)
{
    // Rows are compared as lists, so a change in row order is visible as well as a change in
    // content.
    std::map<QString, QStringList> tables;
    for (const QString& table : database.tableNames())
        tables[table] = rowsOf(database, QStringLiteral("select * from \"%1\" order by rowid").arg(table));
    return tables;
}

}  // namespace

QStringList auditorProblems(const QString& folder)
{
    // The auditor works on a copy, so the folder the crash loop keeps using is left as it was.
    const StoreCopy copy(folder);

    QStringList problems;
    const QString savedUser = CurrentUserID;
    CurrentUserID = QStringLiteral("RELIABILITY");
    PeriodCount = 12;
    {
        TdmMasterData dm;
        SilentMessages messages;
        dm.messages = &messages;
        dm.connectDataFolder(copy.store());
        // The before-snapshot uses the module's own connection, the same one the auditor writes
        // through.
        const std::map<QString, QStringList> before = snapshot(dm.dsOndrel);
        Auditor auditor(dm, {[&](const QString& line) {
                                 // Only lines indented by five spaces count as findings. They are
                                 // reported trimmed.
                                 if (line.startsWith(QStringLiteral("     ")))
                                     problems << QStringLiteral("auditor: ") + line.trimmed();
                             },
                             {}, {}});
        auditor.cbJnl = true;
        // A failed run is reported, and the tables are still compared afterwards.
        try {
            auditor.run();
        } catch (const std::exception& e) {
            problems << QStringLiteral("auditor failed: ") + QString::fromLocal8Bit(e.what());
        }
        const std::map<QString, QStringList> after = snapshot(dm.dsOndrel);
        for (const auto& [table, rows] : after) {
            const auto was = before.find(table);
            // A table missing before the run counts as empty.
            const QStringList old = was == before.end() ? QStringList() : was->second;
            if (rows == old)
                continue;
            const QSet<QString> oldRows(old.begin(), old.end()), newRows(rows.begin(), rows.end());
            // shown is shared by both lists and keeps counting past its limits. With 7 added rows,
            // 5 are listed and shown reaches 7, so at most 3 removed rows follow.
            int shown = 0;
            for (const QString& r : rows)
                if (!oldRows.contains(r) && shown++ < 5)
                    problems << QStringLiteral("auditor changed %1, now: %2").arg(table, r);
            for (const QString& r : old)
                if (!newRows.contains(r) && shown++ < 10)
                    problems << QStringLiteral("auditor changed %1, was: %2").arg(table, r);
            // The same set of rows in a different list means the order changed, or how often a row
            // repeats.
            if (shown == 0)
                problems << QStringLiteral("auditor changed the order of %1").arg(table);
        }
        // messages is destroyed before dm, so dm must not keep its address past this block.
        dm.messages = nullptr;
    }
    CurrentUserID = savedUser;
    return problems;
}

}  // namespace reliability

/*
 * Runs the soak in two rounds and judges each from the copies' acknowledgement logs and the stored
 * data. runSoak refuses a folder that is not empty, has the driver prepare it, resets the number
 * counters, then starts every "run" copy at once, each with its own log, and waits for all of them
 * before it reads any log. It turns the logs into an Expectations record of invoices and a map of
 * acknowledged customer states, then queries the folder. Only when that round found no problem
 * does soakKinds fill a "kinds" subfolder with the generator, run as many "generate" copies on it
 * and judge it with the numbering, stock and open-item checks defined here. Every finding goes
 * into SoakReport::problems, and an empty list is a pass.
 */
#include "tests/reliability/Soak.h"

#include "tests/reliability/AckLog.h"
#include "tests/reliability/DocumentStates.h"
#include "tests/reliability/FolderChecks.h"
#include "tests/reliability/HarnessStore.h"
#include "tests/reliability/KindsCrash.h"
#include "tests/reliability/PostingDriver.h"

#include "data/dmMData.h"
#include "data/dmMDataGlobals.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>

namespace reliability {

namespace {

// The stock each item must have from the documents alone, independent of the stock journal: its opening
// stock, less what invoices and purchase returns took out, plus what sales returns, vendor invoices and
// goods receipts brought in, and each stock adjustment in its reason's direction.
QStringList stockFromDocuments(db::Database& database)
{
    // One "when 'reason' then direction" branch per adjustment reason, joined into a CASE below. A
    // reason missing from the list falls to "else 0" and moves no stock. For example, Qty 5 under
    // a reason with direction -1 adds -5.
    QStringList direction;
    for (const TdmMasterData::AdjustmentReason& r : TdmMasterData::stockAdjustmentReasons())
        direction << QStringLiteral("when '%1' then %2").arg(QLatin1StringView(r.reason)).arg(r.direction);
    // Each line table gives one correlated sum, prefixed by its sign. The terms then simply follow
    // OpeningStock in the select, forming one expression such as "opening - invoiced - returned to
    // vendor + ...".
    QStringList terms;
    for (const auto& [table, sign] : {std::pair{"invitem", "-"}, {"VRItem", "-"}, {"SRItem", "+"}, {"PurItem", "+"}, {"GRItem", "+"}})
        terms << QStringLiteral("%1 coalesce((select sum(l.\"Qty\") from \"%2\" l where l.\"InventoryCode\" = s.\"StockCode\"), 0)")
                     .arg(QLatin1StringView(sign), QLatin1StringView(table));
    // The stock adjustments come last: quantity times the CASE built above, always with a plus.
    terms << QStringLiteral("+ coalesce((select sum(a.\"Qty\" * case a.\"Reason\" %1 else 0 end) from \"stockadj\" a "
                            "where a.\"InventoryCode\" = s.\"StockCode\"), 0)")
                 .arg(direction.join(QLatin1Char(' ')));
    QStringList problems;
    // The inner select computes on hand (h) and expected (e) so the outer where can compare them,
    // and 1e-6 absorbs floating-point rounding. Only differing items come back, each row as one
    // string of fields separated by '|'.
    for (const QString& r : rowsOf(database, QStringLiteral("select * from (select s.\"StockCode\", coalesce(s.\"StockOnHand\", 0) as h, "
                                                          "coalesce(s.\"OpeningStock\", 0) %1 as e from \"stock\" s) t "
                                                          "where abs(h - e) > 1e-6 order by 1")
                                               .arg(terms.join(QLatin1Char(' ')))))
        problems << QStringLiteral("stock on hand against the acknowledged documents (item|on hand|expected): ") + r;
    return problems;
}

// What no two documents may share: a journal number, a stock-journal row.
QStringList sharedNumbers(db::Database& database)
{
    // Journal numbers are counted table by table, so the receivable and payable journals may share
    // a number with each other but not within one table.
    QStringList problems;
    for (const char* table : {"ARJNL", "ApJnl"})
        for (const QString& r : rowsOf(database, QStringLiteral("select \"JnlNo\", count(*) from \"%1\" "
                                                              "group by \"JnlNo\" having count(*) > 1")
                                                   .arg(QLatin1StringView(table))))
            problems << QStringLiteral("%1 journal number shared: ").arg(QLatin1StringView(table)) + r;
    // A stock-journal row is identified by bill, item and reason together. Two rows with the same
    // three values mean one movement was written twice.
    for (const QString& r : rowsOf(database, QStringLiteral("select \"BillNo\", \"ItemNo\", \"Reason\", count(*) from \"stockjnl\" "
                                                          "group by \"BillNo\", \"ItemNo\", \"Reason\" having count(*) > 1")))
        problems << QStringLiteral("stock-journal row shared: ") + r;
    return problems;
}

// Every document with a party has one open item carrying its total after discounts (negative for a
// return) and no open item stands without its document or opening: with the invariants' paid amounts
// (a) and balances (b), each customer's and vendor's balance is then the acknowledged documents' effect.
QStringList openItemProblems(db::Database& database)
{
    QStringList problems;
    // One ledger side: its open-item table, the document tables with the sign their total carries
    // into an open item, and the table of openings.
    struct Side {
        const char* openItems;
        std::initializer_list<std::pair<const char*, int>> documents;
        const char* openings;
    };
    // Sales returns and vendor returns carry -1, so their open items must hold the negated total.
    for (const Side& side : {Side{"Arunpay", {{"invoice", 1}, {"SR", -1}}, "aropen"},
                             Side{"ApUnpay", {{"purchase", 1}, {"VR", -1}}, "ApOpen"}}) {
        // Every number an open item may legitimately belong to. It starts with the openings and
        // gains one select per document table below, to be joined with "union".
        QStringList sources{QStringLiteral("select \"InvoiceNo\" from \"%1\"").arg(QLatin1StringView(side.openings))};
        for (const auto& [table, sign] : side.documents) {
            sources << QStringLiteral("select \"InvoiceNo\" from \"%1\"").arg(QLatin1StringView(table));
            // Per document: its number, how many open items share that number, its signed total
            // after both discounts, and the sum of those open items. Example: an invoice with
            // total 100, discount 5 and no second discount must have exactly one open item of 95.
            // A sales return with the same figures must have one of -95.
            for (const QString& r : rowsOf(database,
                     QStringLiteral("select d.\"InvoiceNo\", (select count(*) from \"%2\" u where u.\"InvoiceNo\" = d.\"InvoiceNo\"), "
                                    "%3 * (coalesce(d.\"ForeignItemTotal\", 0) - coalesce(d.\"DiscountAmount\", 0) - "
                                    "coalesce(d.\"DiscountAmount2\", 0)), (select sum(u.\"ForeignItemTotal\") from \"%2\" u "
                                    "where u.\"InvoiceNo\" = d.\"InvoiceNo\") from \"%1\" d")
                         .arg(QLatin1StringView(table), QLatin1StringView(side.openItems)).arg(sign))) {
                const QStringList f = r.split(QLatin1Char('|'));
                // The count is compared as text, so zero open items and two open items both fail.
                // A difference above 0.005 in the amounts fails as well.
                if (f[1] != QLatin1String("1") || std::abs(f[2].toDouble() - f[3].toDouble()) > 0.005)
                    problems << QStringLiteral("%1 against its open item (number|open items|total|open item's total): %2")
                                    .arg(QLatin1StringView(table), r);
            }
        }
        // Open items whose number is in none of the sources: documents or openings that are gone
        // while their open item stayed.
        for (const QString& r : rowsOf(database, QStringLiteral("select \"InvoiceNo\" from \"%1\" where \"InvoiceNo\" not in (%2)")
                                                   .arg(QLatin1StringView(side.openItems), sources.join(QStringLiteral(" union ")))))
            problems << QStringLiteral("%1 open item without its document: ").arg(QLatin1StringView(side.openItems)) + r;
    }
    return problems;
}

// Copies of the generator on one folder over every document kind (KindsCrash.h, GeneratorRun::copy).
void soakKinds(const SoakOptions& o, SoakReport& report)
{
    // The second round works in its own "kinds" subfolder, so the invoice folder judged above
    // stays as it was left.
    const QString folder = QDir(o.folder).filePath(QStringLiteral("kinds"));
    QProcess fill;
    fill.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A "generate" run with 0 documents only fills the folder. Exceeding 120 seconds, crashing or
    // a non-zero exit all abort the soak.
    fill.start(o.driver, {QStringLiteral("generate"), folder, QString::number(o.seed), QStringLiteral("0")});
    if (!fill.waitForFinished(120000) || fill.exitStatus() != QProcess::NormalExit || fill.exitCode() != 0)
        throw std::runtime_error("the data folder of every kind could not be filled");
    // All copies are started before any is waited for, so they work on the folder at the same
    // time, each told its index with --copy.
    std::vector<std::unique_ptr<QProcess>> drivers;
    for (int copy = 0; copy < o.copies; ++copy) {
        auto driver = std::make_unique<QProcess>();
        driver->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        driver->start(o.driver, {QStringLiteral("generate"), folder, QString::number(o.seed), QString::number(o.documents),
                                 QStringLiteral("--copy"), QString::number(copy)});
        drivers.push_back(std::move(driver));
    }
    Expectations documents;
    qint64 offset = 0;
    // The fill's own acknowledgements are taken first, so the documents it stored are expected
    // too.
    documents.take(readLog(generatorAckLog(folder), offset));   // the folder as filled
    for (int copy = 0; copy < o.copies; ++copy) {
        QProcess& d = *drivers[size_t(copy)];
        // A copy that failed is recorded, but its log is still read, so its acknowledged saves are
        // still held to account.
        if (!d.waitForFinished(-1) || d.exitStatus() != QProcess::NormalExit || d.exitCode() != 0)
            report.problems << QStringLiteral("copy %1 of every kind ended with %2").arg(copy).arg(d.exitCode());
        // The figures sit at the odd word positions of the copy's output. With fewer than eight
        // words they stay at zero.
        const QStringList out = QString::fromUtf8(d.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
        SoakCopy figures;
        figures.kinds = true;
        if (out.size() >= 8) {
            figures.documents = out[1].toInt();
            figures.retries = out[3].toInt();
            figures.masterEdits = out[5].toInt();
            figures.refused = out[7].toInt();
        }
        report.copies.push_back(figures);
        qint64 from = 0;
        const std::vector<LogEntry> entries = readLog(generatorAckLog(folder, copy), from);
        // Only the last entry is checked: an intent that was neither acknowledged nor refused
        // means the copy stopped inside a save.
        if (!entries.empty() && !entries.back().ack && !entries.back().refused)
            report.problems << QStringLiteral("copy %1 of every kind left a save unacknowledged").arg(copy);
        documents.take(entries);
    }

    db::Database database(QStringLiteral("soakKindsCheck"));
    database.setPath(storeOf(folder));
    database.connect();
    QStringList& p = report.problems;
    const std::map<QString, QString> states = documentStates(database);
    // Runs only after every copy has ended, so no copy is still writing while the folder is read.
    p << integrityProblems(database) << documents.settle(states) << sharedNumbers(database)
      << stockFromDocuments(database) << openItemProblems(database) << invariantProblems(database);
    // Every stored record the states cover is counted, without regard to kind.
    report.storedOfEveryKind = int(states.size());
    database.disconnect();
}

}  // namespace

SoakReport runSoak(const SoakOptions& o)
{
    SoakReport report;
    const QDir folder(o.folder);
    // An existing, non-empty folder is refused rather than reused, so nothing left from an earlier
    // run can pass as acknowledged.
    if (folder.exists() && !folder.isEmpty())
        throw std::runtime_error(("the data folder is not empty: " + o.folder).toStdString());
    // The folder is prepared by the driver in a process of its own.
    prepareWithDriver(o.driver, o.folder);
    {
        db::Database database(QStringLiteral("soakPrepare"));
        database.setPath(storeOf(o.folder));
        database.connect();
        // Every counter row is replaced by a single row, so all copies draw their numbers from the
        // same starting values.
        database.execute(QStringLiteral("delete from \"systemno\""));
        database.execute(QStringLiteral("insert into \"systemno\" (\"WhouseCode\", \"InvoiceNo\", \"ARVoucherNo\") "
                                        "values ('', 'R000001', 'AR000001')"));
        database.disconnect();
    }

    std::vector<std::unique_ptr<QProcess>> drivers;
    QStringList logs;
    for (int copy = 0; copy < o.copies; ++copy) {
        // Each copy writes its own acknowledgement log inside the data folder, so the logs need no
        // shared writing.
        logs << folder.filePath(QStringLiteral("soak-acks-%1.log").arg(copy));
        auto driver = std::make_unique<QProcess>();
        driver->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        driver->start(o.driver, {QStringLiteral("run"), o.folder, logs.back(), QString::number(o.seed), QStringLiteral("0"),
                                 QString::number(o.documents), QStringLiteral("--copy"), QString::number(copy)});
        drivers.push_back(std::move(driver));
    }
    // Sized before the logs are read, because masterEdits is counted into these entries later.
    report.copies.resize(size_t(o.copies));
    for (int copy = 0; copy < o.copies; ++copy) {
        QProcess& d = *drivers[size_t(copy)];
        if (!d.waitForFinished(-1) || d.exitStatus() != QProcess::NormalExit || d.exitCode() != 0)
            report.problems << QStringLiteral("copy %1 ended with %2").arg(copy).arg(d.exitCode());
        // Unlike the kinds round, the output is not trimmed here. Only words 1 and 3 are read.
        const QStringList out = QString::fromUtf8(d.readAllStandardOutput()).split(QLatin1Char(' '));
        if (out.size() >= 4) {
            report.copies[size_t(copy)].documents = out[1].toInt();
            report.copies[size_t(copy)].retries = out[3].toInt();
        }
    }

    // What the copies acknowledged: invoices by number (numbers are the copies' own, so one record of
    // promises holds them all) and each copy's customer by its code.
    Expectations invoices;
    // Keyed by customer code. Entries are read in log order, so a later acknowledgement replaces
    // an earlier one and the last edit remains.
    std::map<QString, QString> masters;
    // Numbers acknowledged as new by any copy, to find one number handed out twice.
    QSet<QString> newNumbers;
    for (int copy = 0; copy < o.copies; ++copy) {
        qint64 offset = 0;
        std::vector<LogEntry> invoiceEntries;
        for (const LogEntry& e : readLog(logs[copy], offset)) {
            // Customer edits are kept apart from the invoice promises. Only acknowledged edits
            // count, and an intent without its acknowledgement is dropped.
            if (e.kind == QLatin1String("client")) {
                if (e.ack) {
                    masters[e.number] = e.state;
                    ++report.copies[size_t(copy)].masterEdits;
                }
                continue;
            }
            if (e.ack && e.op == opName(Op::New)) {
                if (newNumbers.contains(e.number))
                    report.problems << QStringLiteral("invoice %1 acknowledged as new by two copies").arg(e.number);
                newNumbers.insert(e.number);
            }
            invoiceEntries.push_back(e);
        }
        // The last entry of the copy must be an acknowledgement; an intent there means a save was
        // interrupted.
        if (!invoiceEntries.empty() && !invoiceEntries.back().ack)
            report.problems << QStringLiteral("copy %1 left a save unacknowledged").arg(copy);
        invoices.take(invoiceEntries);
    }

    db::Database database(QStringLiteral("soakCheck"));
    database.setPath(storeOf(o.folder));
    database.connect();
    QStringList& p = report.problems;
    p << integrityProblems(database) << invoiceWholenessProblems(database) << balanceProblems(database);
    // Only invoices are looked up, since the copies in this round save no other kind.
    const std::map<QString, QString> states = documentStates(database, {QStringLiteral("invoice")});
    report.stored = int(states.size());
    p << invoices.settle(states);
    p << sharedNumbers(database);
    // The opening stock less every stored invoice's lines: what the acknowledged saves leave on hand.
    for (const QString& r : rowsOf(database, QStringLiteral(
             "select s.\"StockCode\", s.\"StockOnHand\", s.\"OpeningStock\" - coalesce((select sum(l.\"Qty\") from \"invitem\" l "
             "where l.\"InventoryCode\" = s.\"StockCode\"), 0) from \"stock\" s "
             "where abs(coalesce(s.\"StockOnHand\", 0) - (s.\"OpeningStock\" - coalesce((select sum(l.\"Qty\") from \"invitem\" l "
             "where l.\"InventoryCode\" = s.\"StockCode\"), 0))) > 1e-6")))
        p << QStringLiteral("stock on hand against the acknowledged invoices (item|on hand|expected): ") + r;
    for (const auto& [code, state] : masters) {
        const QStringList now = rowsOf(database, QStringLiteral("select \"EName\", \"CreditLtd\" from \"client\" where \"ClientCode\" = '%1'").arg(code));
        const QStringList f = now.value(0).split(QLatin1Char('|'));
        // A customer that is no longer stored compares as "(none)" against its acknowledged state.
        const QString stored = f.size() == 2 ? masterState(f[0], f[1].toDouble()) : QStringLiteral("(none)");
        if (stored != state)
            p << QStringLiteral("customer %1 is %2, acknowledged as %3").arg(code, stored, state);
    }
    p << invariantProblems(database);
    database.disconnect();
    // The second round is run only when the invoice round came out clean.
    if (p.isEmpty())
        soakKinds(o, report);
    return report;
}

}  // namespace reliability

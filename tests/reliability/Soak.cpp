#include "tests/reliability/Soak.h"

#include "tests/reliability/AckLog.h"
#include "tests/reliability/FolderChecks.h"
#include "tests/reliability/PostingDriver.h"

#include "admin/Invariants.h"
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

// Every row of a statement, its columns joined by '|'.
QStringList rows(db::Database& database, const QString& sql)
{
    db::Query q;
    q.setDatabase(&database);
    q.setSql(sql);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        QStringList values;
        for (const db::Field* f : q.fields())
            values << f->asString();
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

}  // namespace

SoakReport runSoak(const SoakOptions& o)
{
    SoakReport report;
    const QDir folder(o.folder);
    if (folder.exists() && !folder.isEmpty())
        throw std::runtime_error(("the data folder is not empty: " + o.folder).toStdString());
    QProcess prepare;
    prepare.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    prepare.start(o.driver, {QStringLiteral("prepare"), o.folder});
    if (!prepare.waitForFinished(120000) || prepare.exitStatus() != QProcess::NormalExit || prepare.exitCode() != 0)
        throw std::runtime_error("the data folder could not be prepared");
    {
        db::Database database(QStringLiteral("soakPrepare"));
        database.setPath(o.folder);
        database.connect();
        database.execute(QStringLiteral("delete from \"systemno\""));
        database.execute(QStringLiteral("insert into \"systemno\" (\"WhouseCode\", \"InvoiceNo\", \"ARVoucherNo\") "
                                        "values ('', 'R000001', 'AR000001')"));
        database.disconnect();
    }

    std::vector<std::unique_ptr<QProcess>> drivers;
    QStringList logs;
    for (int copy = 0; copy < o.copies; ++copy) {
        logs << folder.filePath(QStringLiteral("soak-acks-%1.log").arg(copy));
        auto driver = std::make_unique<QProcess>();
        driver->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        driver->start(o.driver, {QStringLiteral("run"), o.folder, logs.back(), QString::number(o.seed), QStringLiteral("0"),
                                 QString::number(o.documents), QStringLiteral("--copy"), QString::number(copy)});
        drivers.push_back(std::move(driver));
    }
    report.copies.resize(size_t(o.copies));
    for (int copy = 0; copy < o.copies; ++copy) {
        QProcess& d = *drivers[size_t(copy)];
        if (!d.waitForFinished(-1) || d.exitStatus() != QProcess::NormalExit || d.exitCode() != 0)
            report.problems << QStringLiteral("copy %1 ended with %2").arg(copy).arg(d.exitCode());
        const QStringList out = QString::fromUtf8(d.readAllStandardOutput()).split(QLatin1Char(' '));
        if (out.size() >= 4) {
            report.copies[size_t(copy)].documents = out[1].toInt();
            report.copies[size_t(copy)].retries = out[3].toInt();
        }
    }

    // What the copies acknowledged: invoices by number (numbers are the copies' own, so one record of
    // promises holds them all) and each copy's customer by its code.
    Expectations invoices;
    std::map<QString, QString> masters;
    QSet<QString> newNumbers;
    for (int copy = 0; copy < o.copies; ++copy) {
        qint64 offset = 0;
        std::vector<LogEntry> invoiceEntries;
        for (const LogEntry& e : readLog(logs[copy], offset)) {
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
        if (!invoiceEntries.empty() && !invoiceEntries.back().ack)
            report.problems << QStringLiteral("copy %1 left a save unacknowledged").arg(copy);
        invoices.take(invoiceEntries);
    }

    db::Database database(QStringLiteral("soakCheck"));
    database.setPath(o.folder);
    database.connect();
    QStringList& p = report.problems;
    p << integrityProblems(database) << invoiceWholenessProblems(database) << balanceProblems(database);
    const std::map<QString, QString> states = invoiceStates(database);
    report.stored = int(states.size());
    p << invoices.settle(states);
    for (const QString& r : rows(database, QStringLiteral("select \"JnlNo\", count(*) from \"ARJNL\" group by \"JnlNo\" having count(*) > 1")))
        p << QStringLiteral("receivables-journal number shared: ") + r;
    for (const QString& r : rows(database, QStringLiteral("select \"BillNo\", \"ItemNo\", count(*) from \"stockjnl\" "
                                                          "group by \"BillNo\", \"ItemNo\", \"Reason\" having count(*) > 1")))
        p << QStringLiteral("stock-journal row shared: ") + r;
    // The opening stock less every stored invoice's lines: what the acknowledged saves leave on hand.
    for (const QString& r : rows(database, QStringLiteral(
             "select s.\"StockCode\", s.\"StockOnHand\", s.\"OpeningStock\" - coalesce((select sum(l.\"Qty\") from \"invitem\" l "
             "where l.\"InventoryCode\" = s.\"StockCode\"), 0) from \"stock\" s "
             "where abs(coalesce(s.\"StockOnHand\", 0) - (s.\"OpeningStock\" - coalesce((select sum(l.\"Qty\") from \"invitem\" l "
             "where l.\"InventoryCode\" = s.\"StockCode\"), 0))) > 1e-6")))
        p << QStringLiteral("stock on hand against the acknowledged invoices (item|on hand|expected): ") + r;
    for (const auto& [code, state] : masters) {
        const QStringList now = rows(database, QStringLiteral("select \"EName\", \"CreditLtd\" from \"client\" where \"ClientCode\" = '%1'").arg(code));
        const QStringList f = now.value(0).split(QLatin1Char('|'));
        const QString stored = f.size() == 2 ? masterState(f[0], f[1].toDouble()) : QStringLiteral("(none)");
        if (stored != state)
            p << QStringLiteral("customer %1 is %2, acknowledged as %3").arg(code, stored, state);
    }
    for (const invariants::Finding& f : invariants::check(database, PeriodCount))
        p << QStringLiteral("invariants: ") + f.text();
    database.disconnect();
    return report;
}

}  // namespace reliability

/*
 * Runs crash tests in two roles. runKindsCrash is the parent: it starts driver processes with
 * "generate", waits for them to die or finish, and checks each folder on fresh connections through
 * folderProblems. runGenerator is the driver: it fills or attaches to a folder, posts random
 * documents, logs an intent before and an acknowledgement after every save, and can arm a kill at
 * one write statement. The parent first walks every kill point of each systematic kind, then runs
 * random rounds killed after a random delay. Folders that pass are removed and failing ones are
 * kept. Both loops stop at the first problem.
 */
#include "tests/reliability/KindsCrash.h"

#include "tests/reliability/AckLog.h"
#include "tests/reliability/DocumentStates.h"
#include "tests/reliability/FolderChecks.h"
#include "tests/reliability/HarnessStore.h"
#include "tests/reliability/PostingDriver.h"

#include "data/dmMData.h"
#include "data/dmMDataGlobals.h"
#include "platform/db/Database.h"
#include "tests/support/RandomDocuments.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QProcess>
#include <cstdio>
#include <random>
#include <stdexcept>

namespace reliability {

QString generatorAckLog(const QString& folder, int copy)
{
    // A single run (copy -1) writes one log. Each soak copy writes its own numbered file, so no
    // two processes append to one log.
    return QDir(folder).filePath(copy < 0 ? QStringLiteral("reliability-acks.log")
                                          : QStringLiteral("reliability-acks-%1.log").arg(copy));
}

namespace {

// A customer's name and credit limit typed in the customers window and saved, while the other copies'
// documents move its balance.
void editCustomer(TdmMasterData& dm, Retrier& retry, AckLogWriter& log, int copy, int step)
{
    // Copy 0 edits C1, copy 1 edits C2, and so on.
    const QString code = QStringLiteral("C%1").arg(copy + 1);
    db::Table& c = dm.taClient;
    typeCustomerEdit(dm, retry, code, copy, step);
    const QString state = stateInWork(dm, QStringLiteral("customer"), code);
    // The intent is logged before the post and the ack after it. A kill in between leaves an
    // unfinished entry that may settle either way.
    log.intent(step, QStringLiteral("customer"), opName(Op::Edit), code, state);
    retry([&] { dm.CommitOpeningBalances(TdmMasterData::Party::Client, [&] { c.post(); }); });
    log.ack(step, QStringLiteral("customer"), opName(Op::Edit), code, state);
}

}  // namespace

int runGenerator(const GeneratorRun& run)
{
    // Only a single run installs the folder. Soak copies attach to a folder another run filled.
    const bool shared = run.copy >= 0;
    if (!shared)
        installFolder(run.folder, run.definitionScript);
    CurrentUserID = QStringLiteral("RELIABILITY");
    ResaveMode = false;
    TdmMasterData dm;
    dm.connectDataFolder(storeOf(run.folder));
    // Adding the copy index gives each copy its own document stream. std::max maps a single run's
    // -1 to 0, so a single run uses the seed as given.
    testsupport::RandomDocuments documents(dm, unsigned(run.seed + quint64(std::max(run.copy, 0))));
    AckLogWriter log(generatorAckLog(run.folder, run.copy));
    Retrier retry;
    if (shared) {
        retry.enabled = true;
        documents.attach();
        documents.share(run.copy, [&](const std::function<void()>& write) { retry(write); });
    } else {
        documents.prepare();
        // The filled folder is the first promise: its customers and vendors as they stand.
        for (const auto& [key, state] : documentStates(dm.dsOndrel))
            log.ack(0, key.section(QLatin1Char(' '), 0, 0), opName(Op::New), key.section(QLatin1Char(' '), 1), state);
    }
    int step = 1;
    QString kindSaved, opSaved, numberSaved, stateSaved;
    int saveCount = 0;
    // These are the hooks run before a save, after it, and when it is refused. The first keeps the
    // save's details for the other two, which disarm the write fault and log the outcome.
    documents.watchSaves({[&](const QString& k, const QString& op, const QString& number) {
                              ++saveCount;
                              kindSaved = kindName(k);
                              opSaved = op;
                              numberSaved = number;
                              // A delete is expected to leave the document absent. Any other save
                              // is expected in the state the tables will hold once it commits.
                              stateSaved = op == opName(Op::Delete) ? absentState : stateInWork(dm, k, number);
                              log.intent(step, kindSaved, opSaved, numberSaved, stateSaved);
                              // step exceeds run.steps only after the main loop, so the kill is
                              // armed only for the extra step of `kind`.
                              if (step > run.steps && run.killPoint > 0)
                                  dm.dsOndrel.failWriteStatement(run.killPoint, db::WriteFault::Kill);
                          },
                          [&] {
                              dm.dsOndrel.failWriteStatement(0);
                              log.ack(step, kindSaved, opSaved, numberSaved, stateSaved);
                          },
                          [&] {
                              dm.dsOndrel.failWriteStatement(0);
                              log.refused(step, kindSaved, opSaved, numberSaved, stateSaved);
                          }});
    if (!shared) {
        // The parent waits for this line before it starts its kill delay.
        std::printf("ready\n");
        std::fflush(stdout);
    }
    int masterEdits = 0;
    for (; step <= run.steps; ++step) {
        // Copies 0 to 2 edit their customer at steps 5, 15, 25 and so on.
        if (shared && run.copy < 3 && step % 10 == 5) {
            editCustomer(dm, retry, log, run.copy, step);
            ++masterEdits;
        }
        const QString done = documents.step();
        if (!shared) {
            std::printf("step %d %s\n", step, qPrintable(done));
            std::fflush(stdout);
        }
    }
    if (shared)
        std::printf("documents %d retries %d master-edits %d refused %d\n", run.steps, retry.retries, masterEdits,
                    documents.refusedSaves());
    // Without a kind the run ends normally with 0.
    if (run.kind.isEmpty())
        return 0;
    // A step of the kind that saves nothing (entered and cancelled) is taken again, as the kill points
    // are those of a save.
    const int saves = saveCount + 1;
    QString done;
    for (int attempt = 0; attempt < 20 && saveCount < saves; ++attempt)
        done = documents.stepOf(run.kind);
    std::printf("step %d %s\n", step, qPrintable(done));
    // Reaching here means the armed save completed before its kill point fired.
    return killPointNotReached;
}

namespace {

// The document the killed copy had in edit or was deleting, edited by the next copy: its record lock
// must be free.
QStringList lockProblems(const QString& folder, const LogEntry& unfinished)
{
    // The check uses its own module and connection, as a next copy of the program would.
    TdmMasterData dm;
    dm.connectDataFolder(storeOf(folder));
    try {
        lockAndRelease(dm, unfinished.kind, unfinished.number);
    } catch (const db::DatabaseError& e) {
        if (e.code() == db::DatabaseError::RecordLocked)
            return {QStringLiteral("%1 %2, which the killed copy had in hand, is still locked").arg(unfinished.kind, unfinished.number)};
        // Any error other than a held lock is not a finding and goes up to the caller.
        throw;
    }
    return {};
}

// After a kill, on a fresh connection: the engine's check of the file, the invariants, every acknowledged
// save there exactly once in its acknowledged state and the unfinished one whole or absent, and an
// auditor run on a copy changing nothing. `underWay` tells the save the kill met, if any.
QStringList folderProblems(const QString& folder, bool audit, KindsCrashReport& report, QString* underWay = nullptr)
{
    Expectations expected;
    // Offset 0 reads the whole log of the single run.
    qint64 offset = 0;
    expected.take(readLog(generatorAckLog(folder), offset));
    if (underWay) {
        // underWay becomes "<kind> <op>" of the save the kill met, or empty when every logged save
        // had ended.
        const LogEntry* e = expected.unfinished();
        *underWay = e ? e->kind + QLatin1Char(' ') + e->op : QString();
    }
    db::Database database(QStringLiteral("kindsCheck"));
    database.setPath(storeOf(folder));
    database.connect();
    QStringList problems = integrityProblems(database);
    problems << invariantProblems(database) << expected.settle(documentStates(database));
    // The connection is closed before the lock probe and the auditor, which open their own.
    database.disconnect();
    // Only an unfinished edit or delete had locked an existing record, so only those are probed.
    if (const LogEntry* e = expected.unfinished(); e && (e->op == opName(Op::Edit) || e->op == opName(Op::Delete)))
        problems << lockProblems(folder, *e);
    // The auditor runs only on a folder that passed the other checks. Its time is added to the
    // report.
    if (audit && problems.isEmpty()) {
        QElapsedTimer clock;
        clock.start();
        problems << auditorProblems(folder);
        report.auditMs += clock.elapsed();
        ++report.audited;
    }
    return problems;
}

// Kill points 1, 2, ... of one step of `kind` after a few random ones, each on a new folder, until the
// step ends alive; then the folder it left must be sound too.
void systematic(const KindsCrashOptions& o, const QDir& top, const QString& kind, KindsCrashReport& report)
{
    // This is passed as the driver's step count, so six random steps precede the step under test.
    constexpr int before = 6;   // random steps first: documents for the openings and adjustments to meet
    for (int point = 1; point <= 500; ++point) {
        // Spaces in the kind become dashes, for example "stock-adjustment-3".
        const QString folder = top.filePath(QStringLiteral("%1-%2").arg(QString(kind).replace(QLatin1Char(' '), QLatin1Char('-'))).arg(point));
        QProcess driver;
        driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        driver.start(o.driver, {QStringLiteral("generate"), folder, QString::number(o.seed), QString::number(before),
                                QStringLiteral("--kind"), kind, QStringLiteral("--kill-point"), QString::number(point)});
        // A driver still running after two minutes is killed and reported, and the kind is
        // abandoned.
        if (!driver.waitForFinished(120000)) {
            driver.kill();
            driver.waitForFinished();
            report.problems << QStringLiteral("%1, kill point %2: the driver hung").arg(kind).arg(point);
            return;
        }
        // CrashExit means the armed kill fired. A normal exit must carry killPointNotReached, and
        // anything else is a failure.
        const bool killed = driver.exitStatus() == QProcess::CrashExit;
        if (!killed && driver.exitCode() != killPointNotReached) {
            report.problems << QStringLiteral("%1, kill point %2: the driver ended with %3").arg(kind).arg(point).arg(driver.exitCode());
            return;
        }
        // Every systematic folder is audited whenever auditEvery is above 0.
        const QStringList problems = folderProblems(folder, o.auditEvery > 0, report);
        for (const QString& p : problems)
            report.problems << QStringLiteral("%1, %2: %3").arg(kind, killed ? QStringLiteral("kill point %1").arg(point) : QStringLiteral("saved whole"), p);
        if (problems.isEmpty())
            removeStore(folder);
        if (!killed) {
            // The step survived point, so it made point-1 write statements. For example, when
            // point 5 is not reached, 4 were made: 1 and 2 are counted as "statement  1" and
            // "statement  2" (padded to width 2), 3 as "commit" and 4 as "after commit".
            const int reached = point - 1;
            if (reached == 0)
                report.problems << QStringLiteral("%1 (seed %2): the step saved nothing").arg(kind).arg(o.seed);
            for (int p = 1; p <= reached; ++p)
                ++report.killsByPoint[kind + (p == reached       ? QStringLiteral(": after commit")
                                              : p == reached - 1 ? QStringLiteral(": commit")
                                                                 : QStringLiteral(": statement %1").arg(p, 2))];
            return;
        }
        ++report.kills;
        // The kind stops at its first failing folder, which is kept on disk.
        if (!problems.isEmpty())
            return;
    }
    // All 500 kill points fired without the step ever ending.
    report.problems << QStringLiteral("%1: the step never ended").arg(kind);
}

}  // namespace

KindsCrashReport runKindsCrash(const KindsCrashOptions& o)
{
    KindsCrashReport report;
    const QDir top(o.folder);
    // The top folder must be new or empty, so old round folders are never mixed in.
    if (top.exists() && !top.isEmpty())
        throw std::runtime_error(("the data folder is not empty: " + o.folder).toStdString());
    for (const QString& kind : systematicKinds)
        if (report.problems.isEmpty())
            systematic(o, top, kind, report);
    // This generator, seeded from the options, draws only the kill delays.
    std::mt19937_64 random(o.seed);
    for (int round = 0; round < o.kills && report.problems.isEmpty(); ++round) {
        const QString folder = top.filePath(QStringLiteral("round-%1").arg(round));
        // Each round's driver seed is derived from the run's seed, for example 1 * 1000 + 3 = 1003
        // for round 3.
        const quint64 seed = o.seed * 1000 + quint64(round);
        QProcess driver;
        driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A million steps keeps the driver posting until it is killed.
        driver.start(o.driver, {QStringLiteral("generate"), folder, QString::number(seed), QStringLiteral("1000000")});
        if (!driver.waitForStarted()) {
            report.problems << QStringLiteral("the driver did not start");
            break;
        }
        QByteArray out;
        QDeadlineTimer ready(120000);
        // Output is polled every 100 ms until "ready" appears, two minutes pass or the driver
        // exits.
        while (!out.contains("ready\n") && !ready.hasExpired() && driver.state() == QProcess::Running) {
            driver.waitForReadyRead(100);
            out += driver.readAllStandardOutput();
        }
        if (!out.contains("ready\n")) {
            driver.kill();
            driver.waitForFinished();
            report.problems << QStringLiteral("round %1 (seed %2): the folder was not filled").arg(round).arg(seed);
            break;
        }
        // The delay falls between 1 and maxDelayMs; with 800 that is 1 to 800 ms.
        const int delay = 1 + int(random() % quint64(o.maxDelayMs));
        // A driver that ends before the delay was not killed mid-work, so the round fails.
        if (driver.waitForFinished(delay)) {
            report.problems << QStringLiteral("round %1 (seed %2): the driver ended with %3").arg(round).arg(seed).arg(driver.exitCode());
            break;
        }
        driver.kill();
        driver.waitForFinished();
        ++report.kills;
        // Output left after the kill is read as well, so every "step " line printed before death
        // is counted.
        out += driver.readAllStandardOutput();
        int steps = 0;
        for (const QByteArray& line : out.split('\n'))
            steps += line.startsWith("step ");
        report.steps += steps;
        QString underWay;
        // Rounds are audited when the round number is a multiple of auditEvery. For example, with
        // 3 that is rounds 0, 3, 6 and so on.
        const bool audit = o.auditEvery > 0 && round % o.auditEvery == 0;
        const QStringList problems = folderProblems(folder, audit, report, &underWay);
        // Each kill is tallied by the save it interrupted, or as between saves.
        ++report.killsByKind[underWay.isEmpty() ? QStringLiteral("between saves") : QStringLiteral("during ") + underWay];
        for (const QString& p : problems)
            report.problems << QStringLiteral("round %1 (seed %2), killed after %3 ms and %4 steps: %5")
                                   .arg(round).arg(seed).arg(delay).arg(steps).arg(p);
        if (problems.isEmpty())
            removeStore(folder);
    }
    return report;
}

}  // namespace reliability

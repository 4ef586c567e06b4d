/*
 * Runs the crash loop: a Loop starts the posting driver as a child process on one data folder,
 * lets it die at a chosen kill point or kills it after a random delay, then checks the folder. A
 * round makes one systematic save per configured op, trying kill points 1, 2, ... until the driver
 * finishes that save alive, then makes the random kills. Rounds repeat until the kill target is
 * met or a problem is recorded. The log offset, the next step and the document to lock first live
 * in the Loop. They are updated by check after every run and passed to the next driver copy on its
 * command line.
 */
#include "tests/reliability/CrashLoop.h"

#include "tests/reliability/AckLog.h"
#include "tests/reliability/DocumentStates.h"
#include "tests/reliability/FolderChecks.h"
#include "tests/reliability/HarnessStore.h"
#include "tests/reliability/PostingDriver.h"

#include "platform/db/Database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <random>
#include <stdexcept>

namespace reliability {

namespace {

class Loop {
public:
    // `o` is a reference, so the options must outlive the Loop, as they do in runCrashLoop. The
    // delay generator takes the same seed as the driver, so the same options give the same
    // sequence of delays.
    explicit Loop(const CrashOptions& options)
        : o(options), ackLog(QDir(options.folder).filePath(QStringLiteral("reliability-acks.log"))), random(options.seed)
    {
    }

    CrashReport run()
    {
        const QDir folder(o.folder);
        // Expectations start empty and the log offset at zero, so leftover documents or log lines
        // in the folder would be taken as this run's.
        if (folder.exists() && !folder.isEmpty())
            throw std::runtime_error(("the data folder is not empty: " + o.folder).toStdString());
        prepareWithDriver(o.driver, o.folder);
        // The prepared folder is checked before any kill, so a preparation fault is reported as
        // "prepared" and not blamed on the first kill.
        check(QStringLiteral("prepared"));
        // At least one round always runs, even with kills at 0. The target is only tested after a
        // whole round, so the total can pass it by up to one round's kills.
        while (report.problems.isEmpty()) {
            for (Op op : o.systematic) {
                systematicSave(op);
                if (!report.problems.isEmpty())
                    break;
            }
            for (int i = 0; i < o.randomKills && report.problems.isEmpty(); ++i)
                randomKill();
            if (report.kills >= o.kills)
                break;
        }
        report.acknowledged = expectations.acknowledged();
        return report;
    }

private:
    QStringList driverArguments(int steps, std::optional<Op> op, int killPoint)
    {
        // For example, the third try of an edit with seed 1 and nextStep 7 gives "run <folder>
        // <log> 1 7 1 --op edit --kill-point 3", followed by "--lock <number>" when the last check
        // found an unfinished edit or delete.
        QStringList a{QStringLiteral("run"), o.folder, ackLog, QString::number(o.seed), QString::number(nextStep),
                      QString::number(steps)};
        if (op)
            a << QStringLiteral("--op") << opName(*op);
        if (killPoint > 0)
            a << QStringLiteral("--kill-point") << QString::number(killPoint);
        if (!lockFirst.isEmpty())
            a << QStringLiteral("--lock") << lockFirst;
        return a;
    }

    // Kill points 1, 2, ... of one save until the driver finishes it alive: the last three reached are
    // the last write statement, the commit and the moment after it.
    void systematicSave(Op op)
    {
        // The limit of 500 stops a driver that keeps dying without ever finishing the save.
        for (int point = 1;; ++point) {
            if (point > 500) {
                fail(QStringLiteral("%1: the save never ended").arg(opName(op)));
                return;
            }
            QProcess driver;
            driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            driver.start(o.driver, driverArguments(1, op, point));
            // After two minutes a driver still running is killed and waited for, so no child is
            // left behind when the failure is recorded.
            if (!driver.waitForFinished(120000)) {
                driver.kill();
                driver.waitForFinished();
                fail(QStringLiteral("%1, kill point %2: the driver hung").arg(opName(op)).arg(point));
                return;
            }
            // A crash exit means the driver died at this kill point. The kill is counted, the
            // folder checked, and the next point tried.
            if (driver.exitStatus() == QProcess::CrashExit) {
                ++report.kills;
                check(QStringLiteral("%1, kill point %2").arg(opName(op)).arg(point));
                if (!report.problems.isEmpty())
                    return;
                continue;
            }
            // A normal exit must carry killPointNotReached, meaning the save ended before reaching
            // `point`. Any other code is a failure.
            if (driver.exitCode() != killPointNotReached) {
                fail(QStringLiteral("%1, kill point %2: the driver ended with %3").arg(opName(op)).arg(point).arg(driver.exitCode()));
                return;
            }
            check(QStringLiteral("%1, saved whole").arg(opName(op)));
            // Every point below this one was reached and killed in earlier tries. For example,
            // point 6 gives reached 5: statements 1 to 3, then commit, then after commit. arg(p,
            // 2) pads to " 1" so the map keys sort in order.
            const int reached = point - 1;
            for (int p = 1; p <= reached; ++p) {
                const QString where = p == reached     ? QStringLiteral("after commit")
                                      : p == reached - 1 ? QStringLiteral("commit")
                                                         : QStringLiteral("statement %1").arg(p, 2);
                ++report.killsByPoint[opName(op) + QStringLiteral(": ") + where];
            }
            return;
        }
    }

    void randomKill()
    {
        QProcess driver;
        driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A million steps keeps the driver busy well past any delay. It has no forced op and no
        // kill point, so only the loop ends it.
        driver.start(o.driver, driverArguments(1000000, std::nullopt, 0));
        if (!driver.waitForStarted()) {
            fail(QStringLiteral("the driver did not start"));
            return;
        }
        // The modulo gives 0..maxDelayMs-1, so the delay is 1..maxDelayMs. With 600, a draw of 599
        // waits 600 ms. maxDelayMs must be positive.
        const int delay = 1 + int(random() % quint64(o.maxDelayMs));
        if (driver.waitForFinished(delay)) {
            fail(QStringLiteral("the driver ended on its own with %1").arg(driver.exitCode()));
            return;
        }
        driver.kill();
        // On Unix, kill sends SIGKILL, and the child is reaped before the folder is opened.
        driver.waitForFinished();
        ++report.kills;
        check(QStringLiteral("random kill after %1 ms").arg(delay));
        // lastUnfinished was just set by check. An intent line with no ack or refusal after it
        // means the kill fell during a save.
        ++report.killsByPoint[lastUnfinished ? QStringLiteral("random: during a save") : QStringLiteral("random: between saves")];
    }

    // The folder after a kill, on a fresh connection; then what the next copy must do first.
    void check(const QString& after)
    {
        const std::vector<LogEntry> entries = readLog(ackLog, logOffset);
        // The next step follows the last logged one. A kill before any intent line reruns the same
        // step; a kill after it moves on to a new step.
        if (!entries.empty())
            nextStep = entries.back().step + 1;
        expectations.take(entries);
        const LogEntry* unfinished = expectations.unfinished();
        lastUnfinished = unfinished != nullptr;
        // Set only when the unfinished save was neither new nor cancel, and cleared otherwise, so
        // each driver copy gets at most one document to lock first.
        lockFirst = unfinished && unfinished->op != opName(Op::New) && unfinished->op != opName(Op::Cancel)
                        ? unfinished->number
                        : QString();
        // Each check opens and closes its own connection.
        db::Database database(QStringLiteral("crashCheck"));
        database.setPath(storeOf(o.folder));
        database.connect();
        QStringList problems = integrityProblems(database);
        problems << invoiceWholenessProblems(database) << balanceProblems(database);
        const std::map<QString, QString> states = documentStates(database, {QStringLiteral("invoice")});
        // settle runs on every check, even after earlier problems, because it also decides what
        // becomes of the pending save. Only invoices are compared.
        problems << expectations.settle(states) << invariantProblems(database);
        report.stored = int(states.size());
        database.disconnect();
        // The auditor copies the folder and is the slowest check, so it runs only when everything
        // else passed. Its time adds to auditMs.
        if (problems.isEmpty()) {
            QElapsedTimer clock;
            clock.start();
            problems << auditorProblems(o.folder);
            report.auditMs += clock.elapsed();
        }
        for (const QString& p : problems)
            fail(after + QStringLiteral(": ") + p);
    }

    void fail(const QString& problem) { report.problems << problem; }

    const CrashOptions& o;
    const QString ackLog;
    std::mt19937_64 random;
    Expectations expectations;
    qint64 logOffset = 0;
    int nextStep = 0;
    QString lockFirst;
    bool lastUnfinished = false;
    CrashReport report;
};

}  // namespace

CrashReport runCrashLoop(const CrashOptions& options) { return Loop(options).run(); }

}  // namespace reliability

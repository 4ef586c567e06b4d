#include "tests/reliability/KindsCrash.h"

#include "tests/reliability/FolderChecks.h"
#include "tests/reliability/PostingDriver.h"

#include "admin/Invariants.h"
#include "data/EZDataInstall.h"
#include "data/dmMData.h"
#include "data/dmMDataGlobals.h"
#include "platform/db/Database.h"
#include "tests/support/RandomDocuments.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <random>
#include <stdexcept>

namespace reliability {

int runGenerator(const QString& folder, const QString& definitionScript, quint64 seed, int steps, const QString& kind,
                 int killPoint)
{
    if (!QDir().mkpath(folder))
        throw std::runtime_error(("cannot make " + folder).toStdString());
    data::TEZDataInstall install;
    install.DatabasePath = QDir(folder).absolutePath() + QLatin1Char('/');
    install.DefinitionFile = definitionScript;
    install.showProgress = false;
    if (!install.Install())
        throw std::runtime_error(("no definition script at " + definitionScript).toStdString());
    CurrentUserID = QStringLiteral("RELIABILITY");
    ResaveMode = false;
    TdmMasterData dm;
    dm.connectDataFolder(folder);
    testsupport::RandomDocuments documents(dm, unsigned(seed));
    documents.prepare();
    std::printf("ready\n");
    std::fflush(stdout);
    for (int step = 1; step <= steps; ++step) {
        const QString done = documents.step();
        std::printf("step %d %s\n", step, qPrintable(done));
        std::fflush(stdout);
    }
    if (kind.isEmpty())
        return 0;
    dm.dsOndrel.failWriteStatement(killPoint, db::WriteFault::Kill);
    const QString done = documents.stepOf(kind);
    dm.dsOndrel.failWriteStatement(0);
    std::printf("step %d %s\n", steps + 1, qPrintable(done));
    return killPointNotReached;
}

namespace {

// The kind a step's text names: its words before the first number ("vendor invoice P0003 saved" -> "vendor invoice").
QString kindOf(const QString& done)
{
    QStringList words;
    for (const QString& w : done.split(QLatin1Char(' '))) {
        if (w.isEmpty() || std::any_of(w.begin(), w.end(), [](QChar c) { return c.isDigit(); }))
            break;
        words << w;
    }
    return words.join(QLatin1Char(' '));
}

// The engine's check of the file and the invariants over the data.
QStringList folderProblems(const QString& folder)
{
    db::Database database(QStringLiteral("kindsCheck"));
    database.setPath(folder);
    database.connect();
    QStringList problems = integrityProblems(database);
    PeriodCount = 12;
    for (const invariants::Finding& f : invariants::check(database, PeriodCount))
        problems << QStringLiteral("invariants: ") + f.text();
    database.disconnect();
    return problems;
}

// Kill points 1, 2, ... of one step of `kind` after a few random ones, each on a new folder, until the
// step ends alive; then the folder it left must be sound too.
void systematic(const KindsCrashOptions& o, const QDir& top, const QString& kind, KindsCrashReport& report)
{
    constexpr int before = 6;   // random steps first: documents for the openings and adjustments to meet
    for (int point = 1; point <= 500; ++point) {
        const QString folder = top.filePath(QStringLiteral("%1-%2").arg(QString(kind).replace(QLatin1Char(' '), QLatin1Char('-'))).arg(point));
        QProcess driver;
        driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        driver.start(o.driver, {QStringLiteral("generate"), folder, QString::number(o.seed), QString::number(before),
                                QStringLiteral("--kind"), kind, QStringLiteral("--kill-point"), QString::number(point)});
        if (!driver.waitForFinished(120000)) {
            driver.kill();
            driver.waitForFinished();
            report.problems << QStringLiteral("%1, kill point %2: the driver hung").arg(kind).arg(point);
            return;
        }
        const bool killed = driver.exitStatus() == QProcess::CrashExit;
        if (!killed && driver.exitCode() != killPointNotReached) {
            report.problems << QStringLiteral("%1, kill point %2: the driver ended with %3").arg(kind).arg(point).arg(driver.exitCode());
            return;
        }
        const QStringList problems = folderProblems(folder);
        for (const QString& p : problems)
            report.problems << QStringLiteral("%1, %2: %3").arg(kind, killed ? QStringLiteral("kill point %1").arg(point) : QStringLiteral("saved whole"), p);
        if (problems.isEmpty())
            QDir(folder).removeRecursively();
        if (!killed) {
            const int reached = point - 1;
            for (int p = 1; p <= reached; ++p)
                ++report.killsByPoint[kind + (p == reached       ? QStringLiteral(": after commit")
                                              : p == reached - 1 ? QStringLiteral(": commit")
                                                                 : QStringLiteral(": statement %1").arg(p, 2))];
            return;
        }
        ++report.kills;
        if (!problems.isEmpty())
            return;
    }
    report.problems << QStringLiteral("%1: the step never ended").arg(kind);
}

}  // namespace

KindsCrashReport runKindsCrash(const KindsCrashOptions& o)
{
    KindsCrashReport report;
    const QDir top(o.folder);
    if (top.exists() && !top.isEmpty())
        throw std::runtime_error(("the data folder is not empty: " + o.folder).toStdString());
    for (const QString& kind : systematicKinds)
        if (report.problems.isEmpty())
            systematic(o, top, kind, report);
    std::mt19937_64 random(o.seed);
    for (int round = 0; round < o.kills && report.problems.isEmpty(); ++round) {
        const QString folder = top.filePath(QStringLiteral("round-%1").arg(round));
        const quint64 seed = o.seed * 1000 + quint64(round);
        QProcess driver;
        driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        driver.start(o.driver, {QStringLiteral("generate"), folder, QString::number(seed), QStringLiteral("1000000")});
        if (!driver.waitForStarted()) {
            report.problems << QStringLiteral("the driver did not start");
            break;
        }
        QByteArray out;
        QDeadlineTimer ready(120000);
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
        const int delay = 1 + int(random() % quint64(o.maxDelayMs));
        if (driver.waitForFinished(delay)) {
            report.problems << QStringLiteral("round %1 (seed %2): the driver ended with %3").arg(round).arg(seed).arg(driver.exitCode());
            break;
        }
        driver.kill();
        driver.waitForFinished();
        ++report.kills;
        out += driver.readAllStandardOutput();
        const QList<QByteArray> lines = out.split('\n');
        QString last;
        int steps = 0;
        for (const QByteArray& line : lines)
            if (line.startsWith("step ")) {
                ++steps;
                last = QString::fromUtf8(line).section(QLatin1Char(' '), 2);
            }
        report.steps += steps;
        ++report.killsByKind[QStringLiteral("after %1").arg(steps ? kindOf(last) : QStringLiteral("filling"))];

        const QStringList problems = folderProblems(folder);
        for (const QString& p : problems)
            report.problems << QStringLiteral("round %1 (seed %2), killed after %3 ms and %4 steps: %5")
                                   .arg(round).arg(seed).arg(delay).arg(steps).arg(p);
        if (problems.isEmpty())
            QDir(folder).removeRecursively();
    }
    return report;
}

}  // namespace reliability

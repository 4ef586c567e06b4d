// Start-up of the installed program: the whole process up to its logon window on books that exist
// (the logon cancelled as soon as it has painted, TOLVANE_CANCEL_LOGON_WHEN_SHOWN), against the same
// process answering --version, which pays only the loader and Qt's own start. The build is installed
// into a scratch prefix first and run offscreen with a scratch HOME, as the install tests run it; one
// untimed start makes the books. Books set up have their company row at the current data version;
// new books have none, so each start upgrades them again until the first-run set-up has been done.
// The two runs take turns at going first; counters are the medians: `logon_s` (at most 0.2 on books
// set up), `version_s` and `ratio`. args: repetitions, books set up (1) or new (0)
#include "Median.h"
#include "data/DataUpgrade.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <vector>

namespace {

struct InstalledProgram {
    QTemporaryDir dir{QDir::currentPath() + QStringLiteral("/bench-start-up-XXXXXX")};
    QString program = dir.filePath(QStringLiteral("usr/bin/tolvane"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

    InstalledProgram()
    {
        QProcess install;
        install.start(QStringLiteral(TOLVANE_CMAKE_COMMAND),
                      {QStringLiteral("--install"), QStringLiteral(TOLVANE_BUILD_DIR), QStringLiteral("--prefix"),
                       dir.filePath(QStringLiteral("usr"))});
        install.waitForFinished(-1);
        // The places a caller may have set are left out: the program finds its own.
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "TOLVANE_PROGRAM_DIR",
                                 "TOLVANE_INI", "TOLVANE_DBENGINE_INI"})
            environment.remove(QString::fromLatin1(name));
        QDir(dir.path()).mkpath(QStringLiteral("home/etc"));
        environment.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("TOLVANE_ETC_DIR"), dir.filePath(QStringLiteral("home/etc")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TOLVANE_CANCEL_LOGON_WHEN_SHOWN"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tolvane.start.info=true"));
    }

    // The company row the first-run set-up writes, at the current data version.
    bool setUpBooks() const
    {
        const QByteArray path = dir.filePath(QStringLiteral("home/.local/share/Tolvane/Data/tolvane.sqlite")).toLocal8Bit();
        const QByteArray insert = QByteArrayLiteral("INSERT INTO company (CoCode, EName, Ver) VALUES ('T', 'A trading firm', '")
                                  + data::currentDataVersion + "')";
        sqlite3 *books = nullptr;
        const bool ok = sqlite3_open_v2(path.constData(), &books, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                        && sqlite3_exec(books, insert.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(books);
        return ok;
    }

    // Seconds the process ran; false when it did not end well or reached no logon window.
    bool run(const QStringList &arguments, bool expectLogon, double &seconds) const
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir.filePath(QStringLiteral("home")));
        QElapsedTimer timer;
        timer.start();
        process.start(program, arguments);
        const bool ended = process.waitForFinished(60000);
        seconds = double(timer.nsecsElapsed()) / 1e9;
        const bool reached = process.readAllStandardError().contains("logon window on the data folder");
        return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
               && reached == expectLogon;
    }
};

void BM_StartUpToLogonAgainstVersion(benchmark::State &state)
{
    const InstalledProgram installed;
    double seconds = 0;
    if (!installed.run({}, true, seconds) || (state.range(1) && !installed.setUpBooks())) {
        state.SkipWithError("the installed program did not reach its logon window on its books");
        return;
    }
    std::vector<double> logon, version;
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) {
            bool ok = true;
            auto time = [&](const QStringList &arguments, bool expectLogon, std::vector<double> &into) {
                ok = installed.run(arguments, expectLogon, seconds) && ok;
                into.push_back(seconds);
            };
            if (i % 2) {
                time({}, true, logon);
                time({QStringLiteral("--version")}, false, version);
            } else {
                time({QStringLiteral("--version")}, false, version);
                time({}, true, logon);
            }
            if (!ok) {
                state.SkipWithError("a start did not end as expected");
                return;
            }
        }
    }
    state.counters["logon_s"] = median(logon);
    state.counters["version_s"] = median(version);
    state.counters["ratio"] = median(logon) / median(version);
}
BENCHMARK(BM_StartUpToLogonAgainstVersion)->Args({15, 1})->Args({15, 0})->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

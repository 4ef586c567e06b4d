/*
 * Runs one outside program to its end inside a local event loop, so the caller waits while Qt
 * still delivers paint and timer events.
 */
#include "shell/ProgramRunner.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

int runProgramAndWait(const QString& program, const QStringList& arguments) {
    const QFileInfo file(program);
    if (!file.isAbsolute() || !file.isFile() || !file.isExecutable()) return -1;
    QProcess process;
    process.setProgram(file.absoluteFilePath());
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    bool failed = false;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // FailedToStart needs its own quit because no finished signal follows it; other errors leave
    // the loop waiting for finished.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            failed = true;
            loop.quit();
        }
    });
    process.start();
    if (!failed && process.state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
    // A crashed program counts as -1 whatever exitCode holds.
    if (failed || process.exitStatus() == QProcess::CrashExit) return -1;
    return process.exitCode();
}

/*
 * Starts a second copy of this test binary and talks to it in lines. ChildProcess runs the copy
 * with "--child" and its arguments, reads the copy's standard output line by line and writes lines
 * to its standard input. runThisTestInChild reruns only the current gtest test in a copy marked by
 * an environment variable, killing it after a timeout. say and hear are the copy's side of the
 * same line exchange.
 */
#include "tests/support/child/ChildProcess.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <gtest/gtest.h>
#include <cstdio>
#include <iostream>
#include <string>

namespace testsupport {

ChildProcess::ChildProcess(const QStringList& arguments) : process_(std::make_unique<QProcess>())
{
    // The child's errors show in the parent's output, while its standard output stays readable
    // here.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child")} + arguments);
    process_->waitForStarted();
}

ChildProcess::~ChildProcess()
{
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished();
    }
}

QString ChildProcess::readLine(int timeoutMs)
{
    // A single wait can bring only part of a line, so this loops; each wait gets the full timeout.
    while (!process_->canReadLine())
        if (!process_->waitForReadyRead(timeoutMs))
            return QStringLiteral("<timeout>");
    return QString::fromUtf8(process_->readLine()).trimmed();
}

void ChildProcess::send(const QString& line)
{
    process_->write((line + QLatin1Char('\n')).toUtf8());
    process_->waitForBytesWritten();
}

int ChildProcess::waitForExit(int timeoutMs)
{
    // Closing the channel ends the child's input, so a child blocked in hear() is not left
    // waiting.
    process_->closeWriteChannel();
    process_->waitForFinished(timeoutMs);
    return process_->exitCode();
}

void ChildProcess::kill()
{
    process_->kill();
    process_->waitForFinished();
}

namespace {

constexpr char childMark[] = "TOLVANE_TEST_CHILD";   // set in the copy that runs the test

}  // namespace

int runThisTestInChild(int timeoutMs)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(childMark), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()),
                                                             QLatin1String(test->name()))});
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
        return -1;
    }
    // A crash gives -1, the same result as a kill.
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

bool inTestChild()
{
    return qEnvironmentVariableIsSet(childMark);
}

void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    // Flushing matters because piped output is buffered; without it the parent's readLine could
    // time out.
    std::fflush(stdout);
}

QString hear()
{
    std::string line;
    std::getline(std::cin, line);
    return QString::fromStdString(line).trimmed();
}

}  // namespace testsupport

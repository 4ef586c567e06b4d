#include "tests/support/child/ChildProcess.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

namespace testsupport {

ChildProcess::ChildProcess(const QStringList& arguments) : process_(std::make_unique<QProcess>())
{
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
    process_->closeWriteChannel();
    process_->waitForFinished(timeoutMs);
    return process_->exitCode();
}

void ChildProcess::kill()
{
    process_->kill();
    process_->waitForFinished();
}

void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString hear()
{
    std::string line;
    std::getline(std::cin, line);
    return QString::fromStdString(line).trimmed();
}

}  // namespace testsupport

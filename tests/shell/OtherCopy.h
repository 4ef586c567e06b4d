// A second copy of the program (this test program in its holding mode) connected to a data folder until
// it is released: what the sole-user test of the utilities must see.
#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

class OtherCopy {
public:
    explicit OtherCopy(const QString& folder) {
        process_.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-data-folder"), folder});
        EXPECT_TRUE(process_.waitForReadyRead(10000));
        EXPECT_TRUE(process_.readAll().startsWith("connected"));
    }
    ~OtherCopy() { exit(); }
    void exit() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.closeWriteChannel();
        EXPECT_TRUE(process_.waitForFinished(10000));
    }

private:
    QProcess process_;
};

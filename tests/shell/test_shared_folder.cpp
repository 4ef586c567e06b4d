// Two accounts of one group share one data folder on one machine, set up as the README says (a folder of
// the group with the set-group-id bit): while the first account has the books it made open, a second
// account of the group opens them and writes, both with the usual umask 022. The test acts as two scratch
// accounts (ids no one on the machine holds), which needs root; elsewhere it is skipped.
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr unsigned kGroup = 64901, kFirstAccount = 64902, kSecondAccount = 64903;

// This test program in its writing mode (tests/shell/main.cpp), as another account of the group.
class Account {
public:
    Account(unsigned uid, const QStringList& arguments) {
        process_.start(QStringLiteral("setpriv"),
                       QStringList{QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(kGroup),
                                   QStringLiteral("--clear-groups"), QStringLiteral("--"), QStringLiteral("/bin/sh"),
                                   QStringLiteral("-c"), QStringLiteral("umask 022; exec \"$0\" \"$@\""),
                                   QCoreApplication::applicationFilePath()} +
                           arguments);
    }
    ~Account() { finish(); }
    // Whether it has written its row and now holds the folder open.
    bool written() {
        process_.waitForReadyRead(20000);
        return process_.readAllStandardOutput().startsWith("written");
    }
    QString errors() { return QString::fromLocal8Bit(process_.readAllStandardError()); }
    int finish() {
        if (process_.state() != QProcess::NotRunning) {
            process_.closeWriteChannel();
            process_.waitForFinished(20000);
        }
        return process_.exitCode();
    }

private:
    QProcess process_;
};

}  // namespace

TEST(SharedDataFolder, ASecondAccountOfTheGroupWritesTheBooksTheFirstMadeAndHasOpen) {
    if (::geteuid() != 0) GTEST_SKIP() << "acting as two other accounts needs root";
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) GTEST_SKIP() << "no setpriv";
    {
        QProcess probe;
        probe.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=%1").arg(kFirstAccount),
                                                QStringLiteral("--regid=%1").arg(kGroup), QStringLiteral("--clear-groups"),
                                                QStringLiteral("test"), QStringLiteral("-x"),
                                                QCoreApplication::applicationFilePath()});
        if (!probe.waitForFinished(10000) || probe.exitCode() != 0)
            GTEST_SKIP() << "another account cannot run this test program where it stands";
    }

    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    ::chmod(QFile::encodeName(scratch.path()).constData(), 0755);
    const QString folder = QDir(scratch.path()).filePath(QStringLiteral("Data"));
    const QByteArray folderName = QFile::encodeName(folder);
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chown(folderName.constData(), 0, kGroup), 0);
    ASSERT_EQ(::chmod(folderName.constData(), 02770), 0);

    Account first(kFirstAccount, {QStringLiteral("--write-in-data-folder"), folder, QStringLiteral("FIRST"),
                                  QStringLiteral("install")});
    ASSERT_TRUE(first.written()) << first.errors().toStdString();
    Account second(kSecondAccount, {QStringLiteral("--write-in-data-folder"), folder, QStringLiteral("SECOND")});
    ASSERT_TRUE(second.written()) << second.errors().toStdString();
    EXPECT_EQ(second.finish(), 0) << second.errors().toStdString();
    EXPECT_EQ(first.finish(), 0) << first.errors().toStdString();

    // The second saved a template in the templates' folder the first made; every file the copies made
    // and that folder are the group's and writable by it.
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Templates/SECOND.RTM"))));
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& file : files) {
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(file.filePath()).constData(), &status), 0);
        EXPECT_EQ(status.st_gid, kGroup) << file.fileName().toStdString();
        EXPECT_TRUE(status.st_mode & S_IWGRP) << file.fileName().toStdString();
    }
    db::Database database;
    database.setPath(folder);
    database.connect();
    EXPECT_EQ(database.execute(QStringLiteral("DELETE FROM \"company\" WHERE \"CoCode\" IN ('FIRST', 'SECOND')")), 2);
}

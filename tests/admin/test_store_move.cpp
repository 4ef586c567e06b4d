// Moving books between the two stores by backup and restore: an archive taken from a data folder
// restores into a database on the server and, backed up there, into a folder again, every table row by
// row and every file the folder kept coming back, and the auditor finds nothing to change on either.
// A restore into the server that fails leaves it as it was. Runs on the test server only (the "pg:"
// tests); elsewhere it is skipped.
#include "RandomFolderFixture.h"
#include "FileBytes.h"

#include "admin/Backup.h"
#include "platform/db/DatabaseError.h"
#include "tests/support/TestStore.h"

#include <QDir>
#include <QFile>

namespace {

using admintest::RandomFolderTest;
using admintest::readFile;
using admintest::writeFile;

const QByteArray kPassword = "TEST";

class StoreMoveTest : public RandomFolderTest {
protected:
    // Backs the connected store up into a new folder of archives, then restores that archive into
    // `target`, the data module connected there afterwards.
    void moveTo(const QString& target)
    {
        archives.push_back(std::make_unique<QTemporaryDir>());
        const QString archive = archives.back()->path();
        ASSERT_TRUE(dm->dsOndrel.trySoleUser());
        backupDataFolder(dm->dsOndrel, archive, kPassword);
        dm->dsOndrel.releaseSoleUser();
        connect(target);
        ASSERT_TRUE(dm->dsOndrel.trySoleUser());
        restoreDataFolder(dm->dsOndrel, archive, kPassword);
        dm->dsOndrel.releaseSoleUser();
    }

    std::vector<std::unique_ptr<QTemporaryDir>> archives;
};

TEST_F(StoreMoveTest, AFolderArchiveRestoresIntoTheServerAndBackAndTheAuditorFindsNothingToChange)
{
    if (!testsupport::testsOnServer())
        GTEST_SKIP() << "needs the test server";
    start(testsupport::RandomDocuments::seedFromEnvironment(fixedSeed), true);
    generate(testsupport::RandomDocuments::lengthFromEnvironment(60));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(dm->dsOndrel.onServer());
    const QDir source(folder->path());
    source.mkpath(QStringLiteral("Templates"));
    writeFile(source.filePath(QStringLiteral("Templates/EArJnl.RTM")), "edited layout");
    writeFile(source.filePath(QStringLiteral("16122026.Txt")), "voucher lines\r\n");
    dm->dsOndrel.closeDataSets();
    const QString books = snapshot();

    moveTo(testsupport::newServerDatabase());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(dm->dsOndrel.onServer());
    EXPECT_EQ(snapshot(), books);
    EXPECT_EQ(dm->dsOndrel.serverFileNames(), (QStringList{"16122026.Txt", "Templates/EArJnl.RTM"}));
    EXPECT_EQ(dm->dsOndrel.readServerFile(QStringLiteral("Templates/EArJnl.RTM")), QByteArray("edited layout"));
    EXPECT_EQ(findings(), QString()) << replay();
    EXPECT_EQ(auditorFindsAndChanges(), QString()) << replay();

    QTemporaryDir back;
    moveTo(back.path());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(dm->dsOndrel.onServer());
    EXPECT_EQ(snapshot(), books);
    EXPECT_EQ(readFile(QDir(back.path()).filePath(QStringLiteral("Templates/EArJnl.RTM"))), QByteArray("edited layout"));
    EXPECT_EQ(readFile(QDir(back.path()).filePath(QStringLiteral("16122026.Txt"))), QByteArray("voucher lines\r\n"));
    EXPECT_EQ(auditorFindsAndChanges(), QString()) << replay();
}

// The server's tables are replaced in one transaction: a write failing anywhere in the restore leaves
// every table and file as it was, and the next restore that meets no failure brings the archive back.
TEST_F(StoreMoveTest, ARestoreIntoTheServerFailingAtAnyWriteLeavesItAsItWas)
{
    if (!testsupport::testsOnServer())
        GTEST_SKIP() << "needs the test server";
    start(testsupport::RandomDocuments::seedFromEnvironment(fixedSeed));
    generate(10);
    ASSERT_FALSE(HasFatalFailure());
    dm->dsOndrel.writeServerFile(QStringLiteral("Templates/EArJnl.RTM"), "archived layout");
    dm->dsOndrel.closeDataSets();
    const QString archived = snapshot();
    QTemporaryDir archive;
    ASSERT_TRUE(dm->dsOndrel.trySoleUser());
    backupDataFolder(dm->dsOndrel, archive.path(), kPassword);
    dm->dsOndrel.execute(QStringLiteral("delete from \"invitem\""));
    dm->dsOndrel.execute(QStringLiteral("insert into \"Class\" (\"ClassCode\") values ('LATER')"));
    dm->dsOndrel.writeServerFile(QStringLiteral("Templates/EArJnl.RTM"), "later layout");
    const QString later = snapshot();
    ASSERT_NE(later, archived);

    // Failing writes spread from the first to the last; the first restore past them all succeeds.
    for (int failing = 1;; failing *= 3) {
        ASSERT_LT(failing, 100000);
        dm->dsOndrel.failWriteStatement(failing);
        bool failed = false;
        try {
            restoreDataFolder(dm->dsOndrel, archive.path(), kPassword);
        } catch (const db::DatabaseError&) {
            failed = true;
        }
        dm->dsOndrel.failWriteStatement(0);
        if (!failed) {
            EXPECT_GT(failing, 27);
            break;
        }
        EXPECT_EQ(snapshot(), later) << failing;
        EXPECT_EQ(dm->dsOndrel.readServerFile(QStringLiteral("Templates/EArJnl.RTM")), QByteArray("later layout")) << failing;
    }
    EXPECT_EQ(snapshot(), archived);
    EXPECT_EQ(dm->dsOndrel.readServerFile(QStringLiteral("Templates/EArJnl.RTM")), QByteArray("archived layout"));
    dm->dsOndrel.releaseSoleUser();
}

}  // namespace

// Moving books between the two stores by backup and restore: an archive taken from a data folder
// restores into a database on the server and, backed up there, into a folder again, every table row by
// row and every file the folder kept coming back, and the auditor finds nothing to change on either.
// Runs on the test server only (the "pg:" tests); elsewhere it is skipped.
#include "RandomFolderFixture.h"
#include "FileBytes.h"

#include "admin/Backup.h"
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

}  // namespace

// Backing a data folder up into its encrypted archive: what the archive holds, that it is AES-encrypted
// and complete, that an abort keeps an earlier archive whole, and the result messages.
#include "AdminFixture.h"
#include "FileBytes.h"

#include "admin/Backup.h"
#include "platform/db/Database.h"
#include "platform/sys/Archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zip.h>

namespace {

using admintest::readFile;
using admintest::writeFile;

// Used both to write the archives and to read them back in these tests.
const QByteArray kPassword = "TEST";

class BackupTest : public admintest::AdminTest {
protected:
    BackupTest()
    {
        // Besides the database, the folder holds a text file, a file that is already zipped and a
        // template. The .check file and Templates/deeper/x.RTM are here too, and the first test
        // shows that neither is archived.
        const QDir data(dataFolder());
        writeFile(data.filePath(QStringLiteral("16122026.Txt")), "voucher lines\r\n");
        writeFile(data.filePath(QStringLiteral("old.ZIP")), "already packed");
        data.mkpath(QStringLiteral("Templates"));
        writeFile(data.filePath(QStringLiteral("Templates/EArJnl.RTM")), "edited layout");
        // The table checker's results: never backed up.
        writeFile(data.filePath(db::Database::dataFileName() + QStringLiteral(".check")), "results");
        data.mkpath(QStringLiteral("Templates/deeper"));
        writeFile(data.filePath(QStringLiteral("Templates/deeper/x.RTM")), "not a template");
    }
    // The names are sorted so the comparison does not depend on the order of entries in the
    // archive.
    QStringList entryNames(const QString& archive)
    {
        QStringList names;
        const sys::ArchiveReader reader(archive, kPassword);   // alive for the whole loop
        for (const sys::ArchiveEntry& entry : reader.entries())
            names << entry.name;
        names.sort();
        return names;
    }

    QTemporaryDir target;
};

TEST_F(BackupTest, TheArchiveHoldsTheDatabaseWithItsCommittedChangesAndTheFolderFilesOnly)
{
    // The new row is still in the write-ahead log, and the .users file exists. Neither the -wal
    // file nor the .users file may appear as an entry, yet the row must be in the snapshot.
    execute(QStringLiteral("insert into \"Class\" (\"ClassCode\") values ('LATE')"));
    ASSERT_GT(QFileInfo(QDir(dataFolder()).filePath(db::Database::dataFileName() + QStringLiteral("-wal"))).size(), 0);
    ASSERT_TRUE(QFileInfo::exists(QDir(dataFolder()).filePath(db::Database::dataFileName() + QStringLiteral(".users"))));

    backupDataFolder(dm.dsOndrel, target.path(), kPassword);
    const QString archive = QDir(target.path()).filePath(QStringLiteral("ONDREL2DATA.ZIP"));
    EXPECT_EQ(entryNames(archive), (QStringList{QStringLiteral("16122026.Txt"), QStringLiteral("Templates/EArJnl.RTM"),
                                                QStringLiteral("old.ZIP"), db::Database::dataFileName()}));
    // The target holds only the finished archive, with no temporary file left behind.
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files), QStringList{QStringLiteral("ONDREL2DATA.ZIP")});

    // The snapshot holds the row that was still in the write-ahead log.
    sys::ArchiveReader reader(archive, kPassword);
    QTemporaryDir out;
    // Only the database entry is extracted.
    for (std::size_t i = 0; i < reader.entries().size(); ++i)
        if (reader.entries()[i].name == db::Database::dataFileName())
            reader.extract(i, QDir(out.path()).filePath(db::Database::dataFileName()));
    db::Database copy(QStringLiteral("copy"));
    copy.setPath(out.path());
    copy.connect();
    // This update sets the value to itself, so it changes nothing; it returns 1 only if the LATE
    // row is in the copy.
    EXPECT_EQ(copy.execute(QStringLiteral("update \"Class\" set \"ClassCode\" = 'LATE' where \"ClassCode\" = 'LATE'")), 1);
}

TEST_F(BackupTest, IntoTheDataFolderItselfNoArchiveHoldsAnotherOrItsTemporaryFiles)
{
    // Two backups into the data folder. The second one finds the first archive in the folder and
    // must not pack it, or the temporary file it is writing.
    backupDataFolder(dm.dsOndrel, dataFolder(), kPassword);
    backupDataFolder(dm.dsOndrel, dataFolder(), kPassword);
    const QStringList names = entryNames(QDir(dataFolder()).filePath(QStringLiteral("ONDREL2DATA.ZIP")));
    EXPECT_EQ(names.filter(QStringLiteral("ONDREL2DATA"), Qt::CaseInsensitive), QStringList());
    // The same four entries as when backing up into another folder.
    EXPECT_EQ(names.size(), 4);
    EXPECT_EQ(QDir(dataFolder()).entryList({QStringLiteral("ONDREL2DATA*")}, QDir::Files),
              QStringList{QStringLiteral("ONDREL2DATA.ZIP")});
}

TEST_F(BackupTest, EntriesAreAesEncryptedAndPackedFilesStored)
{
    backupDataFolder(dm.dsOndrel, target.path(), kPassword);
    const QString archive = QDir(target.path()).filePath(QStringLiteral("ONDREL2DATA.ZIP"));
    int error = 0;
    // libzip is opened directly, without a password, to read the encryption and compression of
    // each entry.
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    ASSERT_TRUE(za);
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(za, zip_uint64_t(i), 0, &st), 0);
        SCOPED_TRACE(st.name);
        EXPECT_EQ(st.encryption_method, ZIP_EM_AES_256);
        // The .ZIP file is stored uncompressed, and every other entry is deflated.
        EXPECT_EQ(st.comp_method, QByteArray(st.name) == "old.ZIP" ? ZIP_CM_STORE : ZIP_CM_DEFLATE);
        // Without the password the entry cannot be read.
        EXPECT_EQ(zip_fopen_index(za, zip_uint64_t(i), 0), nullptr);
    }
    // Closes the archive without writing anything to it.
    zip_discard(za);
    // A wrong password and an empty password must both make the test throw with code other.
    for (const QByteArray& wrong : {QByteArray("OTHER"), QByteArray()}) {
        sys::ArchiveReader reader(archive, wrong);
        try {
            reader.test();
            ADD_FAILURE() << "read with the wrong password";
        } catch (const sys::ArchiveError& e) {
            EXPECT_EQ(e.code(), sys::archive_code::other);
        }
    }
}

TEST_F(BackupTest, AnAbortKeepsTheEarlierArchiveWholeAndLeavesNoTemporaryFile)
{
    backupDataFolder(dm.dsOndrel, target.path(), kPassword);
    const QString archive = QDir(target.path()).filePath(QStringLiteral("ONDREL2DATA.ZIP"));
    const QByteArray earlier = readFile(archive);
    // Changing the data makes any new archive differ from the earlier one, so a partly replaced
    // file would be noticed.
    execute(QStringLiteral("insert into \"Class\" (\"ClassCode\") values ('NEW')"));

    for (int stopAfter : {0, 1, 3}) {
        SCOPED_TRACE(stopAfter);
        int calls = 0;
        sys::ArchiveProgress progress;
        // Cancels on call stopAfter+1. With 3, calls 0, 1 and 2 go on and the fourth call cancels,
        // so the abort is tried at the first check and at later ones.
        progress.cancelled = [&] { return calls++ >= stopAfter; };
        try {
            backupDataFolder(dm.dsOndrel, target.path(), kPassword, progress);
            ADD_FAILURE() << "not cancelled";
        } catch (const sys::ArchiveError& e) {
            EXPECT_EQ(e.code(), sys::archive_code::cancelled);
        }
        EXPECT_EQ(readFile(archive), earlier);
        // Hidden is included so that a dot-named temporary file would also be caught.
        EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ONDREL2DATA.ZIP")});
    }
}

TEST_F(BackupTest, ProgressNamesEachEntry)
{
    QStringList named;
    sys::ArchiveProgress progress;
    // The same name may be reported several times in a row, so only a change of name is recorded.
    progress.file = [&](const QString& name) {
        if (named.isEmpty() || named.back() != name)
            named << name;
    };
    backupDataFolder(dm.dsOndrel, target.path(), kPassword, progress);
    EXPECT_TRUE(named.contains(db::Database::dataFileName()));
    EXPECT_TRUE(named.contains(QStringLiteral("Templates/EArJnl.RTM")));
}

TEST(ArchivePassword, ReadFromTheInstallationSettings)
{
    QTemporaryDir program;
    // Without Tolvane.ini the password is empty.
    EXPECT_TRUE(archivePassword(program.path()).isEmpty());
    QFile ini(QDir(program.path()).filePath(QStringLiteral("Tolvane.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The password is read from the ArchivePassword key of the [Security] section.
    ini.write("[Security]\nArchivePassword=ABCD\n");
    ini.close();
    EXPECT_EQ(archivePassword(program.path()), QByteArray("ABCD"));
}

TEST(ReportZipResult, MessagesByCode)
{
    using K = ui::MessageKind;
    // One row per result code. Codes 0 and 10 show nothing, 100 uses the NoZipFile message key
    // with no text, and 999, which matches none of the other rows, gets the general text.
    const struct {
        int code;
        bool shown;
        K kind;
        const char* key;
        const char* text;
    } cases[] = {
        {0, false, K::Information, nullptr, ""},
        {10, false, K::Information, nullptr, ""},
        {40, true, K::Information, nullptr, "Some files were skipped while zipping."},
        {50, true, K::Information, nullptr, "The Zip file is empty."},
        {100, true, K::Error, "NoZipFile", ""},
        {110, true, K::Error, nullptr, "The archive file is corrupted. Try using the Fix option on it."},
        {150, true, K::Error, nullptr, "Disk full while zipping."},
        {190, true, K::Information, nullptr, "The zipping operation was aborted."},
        {370, true, K::Error, nullptr, "Names repeated in archive after discarding pathnames."},
        {999, true, K::Error, nullptr, "An error occured while zipping the specified files."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const ZipResultMessage m = ReportZipResult(c.code, QStringLiteral("zipping"));
        EXPECT_EQ(m.shown, c.shown);
        // For a result that is not shown, only the shown flag is checked.
        if (!c.shown)
            continue;
        EXPECT_EQ(m.kind, c.kind);
        EXPECT_EQ(m.key.has_value(), c.key != nullptr);
        if (c.key) {
            EXPECT_STREQ(m.key->name, c.key);
        }
        EXPECT_EQ(m.text, QLatin1String(c.text));
    }
}

}  // namespace

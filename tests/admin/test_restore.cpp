// Restoring a data folder from its archive: the round trip, the entries and staged databases that are
// refused before anything is written, and an abort or a failed rename that leaves the folder as it was.
#include "AdminFixture.h"
#include "FileBytes.h"
#include "tests/support/FuzzReplay.h"

#include "admin/Backup.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/sys/Archive.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <optional>
#include <utility>
#include <sqlite3.h>
#include <sys/stat.h>
#include <zip.h>

namespace {

// The one password every backup and restore here uses; only the wrong-password case in
// DamagedOrForeignArchivesAreReportedByTheirResultCodes reads with another.
const QByteArray kPassword = "TEST";

using admintest::readFile;
using admintest::writeFile;

// Every file below a folder with its bytes and modification time. The shared-memory index of the
// write-ahead log changes under any reader and is left out.
std::map<QString, std::pair<QByteArray, qint64>> filesBelow(const QString& folder, bool withTimes = true)
{
    // Keyed by the path relative to the folder, so two folders with the same layout compare equal,
    // and std::map keeps the keys sorted, so the comparison does not depend on the order the
    // iterator walks in.
    std::map<QString, std::pair<QByteArray, qint64>> files;
    // Hidden and system files are listed too, so dot-files and journals count; only files are
    // listed, so an empty folder leaves no key, which is why the tests check folders separately
    // with entryList.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String("-shm")))
            continue;
        // With withTimes false every time is 0, so a file rewritten with the same bytes still
        // compares equal; with times on, even a rewrite of equal bytes shows up as a change.
        files[QDir(folder).relativeFilePath(path)] = {readFile(path),
                                                      withTimes ? it.fileInfo().lastModified().toMSecsSinceEpoch() : 0};
    }
    return files;
}

// One entry as a test wants it: the name is raw bytes so malformed names can be stored, and mode
// is a Unix file mode whose default makes a plain regular file readable by all.
struct Entry {
    QByteArray name;
    QByteArray bytes;
    mode_t mode = S_IFREG | 0644;
};

// An archive written the way a backup writes it, but holding whatever entries a test wants.
void makeArchive(const QString& path, const std::vector<Entry>& entries, const QByteArray& password = kPassword)
{
    int error = 0;
    // ZIP_TRUNCATE replaces whatever archive an earlier case left at the same path, so each
    // archive holds only its own entries.
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_TRUE(za);
    for (const Entry& e : entries) {
        // The last argument 0 leaves the buffer owned by the Entry; libzip reads it when the
        // archive is closed, so the entries must outlive zip_close, which they do because the
        // caller holds the vector.
        zip_source_t* source = zip_source_buffer(za, e.bytes.constData(), zip_uint64_t(e.bytes.size()), 0);
        // The name is flagged as UTF-8, so names holding backslashes, drive letters or newlines
        // are stored as the test spelled them.
        const zip_int64_t at = zip_file_add(za, e.name.constData(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(at, 0) << e.name.constData() << ": " << zip_strerror(za);
        zip_file_set_encryption(za, zip_uint64_t(at), ZIP_EM_AES_256, password.constData());
        // Unix external attributes carry the file type and permission bits in the upper 16 bits,
        // so shifting the mode by 16 is what makes a symlink or device entry recognisable to the
        // reader.
        zip_file_set_external_attributes(za, zip_uint64_t(at), 0, ZIP_OPSYS_UNIX, zip_uint32_t(e.mode) << 16);
    }
    // Closing is what writes the archive; a nonzero result stops the test before any restore runs.
    ASSERT_EQ(zip_close(za), 0);
}

// Each test starts from a data folder holding a company row, two classes, a posted invoice, a
// voucher text file and an edited template, with the sole-user lock held; source is a separate
// temporary folder that backups write to and restores read from.
class RestoreTest : public admintest::AdminTest {
protected:
    RestoreTest()
    {
        database().disconnect();   // the installer's connection would count as another copy
        // Every test begins holding the lock; WithAnotherCopyConnectedNothingIsRestored releases
        // it to let another user in.
        EXPECT_TRUE(dm.dsOndrel.trySoleUser());
        // The version row the restore checks; the "newer version" case raises it to '10.0' in a
        // copy to get NewerArchiveData.
        execute(QStringLiteral("insert into \"company\" (\"CoCode\", \"Ver\") values ('ONDREL', '2.91')"));
        execute(QStringLiteral("insert into \"Class\" (\"ClassCode\") values ('TOOLS'), ('PAINT')"));
        // A posted invoice as its tables hold it.
        execute(QStringLiteral("insert into \"invoice\" (\"InvoiceNo\", \"InvoiceDate\") values ('I000001', '2026-03-10')"));
        execute(QStringLiteral("insert into \"invitem\" (\"InvoiceNo\", \"ItemNo\") values ('I000001', 1), ('I000001', 2)"));
        execute(QStringLiteral("insert into \"stockjnl\" (\"BillNo\", \"ItemNo\", \"Reason\") values ('I000001', 1, 'Sales')"));
        const QDir data(dataFolder());
        // A file in the data folder itself, beside the database, which a backup must carry and a
        // restore bring back.
        writeFile(data.filePath(QStringLiteral("16122026.Txt")), "voucher lines\r\n");
        data.mkpath(QStringLiteral("Templates"));
        // The template content every successful restore must bring back; later tests overwrite it
        // with "changed since" after backing up, so a restore shows by this file whether it went
        // through.
        writeFile(data.filePath(QStringLiteral("Templates/EArJnl.RTM")), "edited layout");
    }
    ~RestoreTest() override
    {
        // Guarded because a test may end with the lock already released.
        if (dm.dsOndrel.holdsSoleUser())
            dm.dsOndrel.releaseSoleUser();
    }

    // The file the backup writes into source and the restore reads; makeArchive writes its crafted
    // archives under the same name so the restore finds them.
    QString archive() const { return QDir(source.path()).filePath(QStringLiteral("ONDREL2DATA.ZIP")); }

    // Every table's rows, in the order they were written.
    std::map<QString, QStringList> tableRows()
    {
        // Keyed by table name from the live connection, so comparing two maps also catches a table
        // added or lost.
        std::map<QString, QStringList> tables;
        for (const QString& table : dm.dsOndrel.tableNames())
            tables[table] = rows(QStringLiteral("select * from \"%1\" order by rowid").arg(table));
        return tables;
    }

    // A copy of the live database, changed by `sql` (run on the copy only).
    QByteArray databaseCopy(const char* sql)
    {
        // The temporary folder and the copy in it are removed when the function returns, after the
        // bytes have been read.
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath(QStringLiteral("copy"));
        // Starting from a copy of the live database gives each crafted database a valid schema,
        // differing only by what sql changes.
        dm.dsOndrel.backupTo(path);
        sqlite3* copy = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &copy), SQLITE_OK);
        // sqlite3_exec runs every statement in sql; a failing one fails the test with SQLite's
        // message.
        EXPECT_EQ(sqlite3_exec(copy, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(copy);
        sqlite3_close(copy);
        return readFile(path);
    }
    // "select 1" changes nothing, so this gives an unaltered copy.
    QByteArray databaseCopy() { return databaseCopy("select 1"); }

    // "MoreUser", a message key, or the archive result code of a failed restore; empty when it succeeded.
    QString restoreResult(const RestoreOptions& options = {})
    {
        // The restore reports failure only by throwing; each kind is turned into a string so a
        // table of cases can compare results.
        try {
            restoreDataFolder(dm.dsOndrel, source.path(), kPassword, options);
            return {};
        } catch (const RestoreRefused& refused) {
            // A refusal yields its key's name, for example "BadArchiveEntry" or
            // "NoDatabaseInArchive".
            return QString::fromLatin1(refused.key.name);
        } catch (const sys::ArchiveError& error) {
            // An archive error yields its numeric code as text, for example "110" for the
            // half-length archive below.
            return QString::number(error.code());
        }
    }

    QTemporaryDir source;
};

TEST_F(RestoreTest, RoundTripBringsBackEveryRowAndFileAndKeepsFilesTheArchiveLacks)
{
    // This row is the last write, so rowsBefore holds it and the backup must include what the
    // write-ahead log still holds.
    execute(QStringLiteral("insert into \"Class\" (\"ClassCode\") values ('INWAL')"));   // still in the log
    const auto rowsBefore = tableRows();
    // Times are left out because the restore rewrites the files it brings back.
    auto filesBefore = filesBelow(dataFolder(), false);
    backupDataFolder(dm.dsOndrel, source.path(), kPassword);

    // With every table empty, any row the restore fails to bring back shows in the comparison with
    // rowsBefore.
    for (const QString& table : dm.dsOndrel.tableNames())
        dm.dsOndrel.emptyTable(table);
    // One file removed, one changed and one added: the first two must come back from the archive,
    // while later.Txt, which the archive lacks, must survive.
    QFile::remove(QDir(dataFolder()).filePath(QStringLiteral("16122026.Txt")));
    writeFile(QDir(dataFolder()).filePath(QStringLiteral("Templates/EArJnl.RTM")), "changed since");
    writeFile(QDir(dataFolder()).filePath(QStringLiteral("later.Txt")), "written after the backup");
    // An open data set, so the test can check that the restore closes it.
    dm.taCClass.open();

    EXPECT_EQ(restoreResult(), QString());
    EXPECT_TRUE(dm.dsOndrel.connected());
    EXPECT_TRUE(dm.dsOndrel.holdsSoleUser());
    EXPECT_FALSE(dm.taCClass.active());
    EXPECT_EQ(tableRows(), rowsBefore);
    auto filesAfter = filesBelow(dataFolder(), false);
    // erase returns 1 only if later.Txt is still there; removing it lets the remaining files
    // compare with those before the backup.
    EXPECT_EQ(filesAfter.erase(QStringLiteral("later.Txt")), 1u);
    // Journal files exist or not depending on the connection's state, so both sides drop them.
    for (const QString& journal : {QStringLiteral("-wal"), QStringLiteral("-journal")}) {
        filesBefore.erase(db::Database::dataFileName() + journal);
        filesAfter.erase(db::Database::dataFileName() + journal);
    }
    // The database file differs in bytes only by its write-ahead log having been folded in.
    filesBefore.erase(db::Database::dataFileName());
    filesAfter.erase(db::Database::dataFileName());
    EXPECT_EQ(filesAfter, filesBefore);
    // Templates is the only folder afterwards: the restore leaves no other folder behind.
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Templates")});
}

TEST_F(RestoreTest, HostileArchivesAreRefusedAndWriteNothing)
{
    // One clean database shared by the entry cases, so only the extra entry decides their result.
    const QByteArray database = databaseCopy();
    const QByteArray name = db::Database::dataFileName().toUtf8();
    const Entry db{name, database};
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        const char* result;
    };
    // Each case pairs entries with the expected restoreResult: a refusal key or an archive code;
    // "Templates/a" and "Templates\\a" name one file because a backslash counts as a separator, as
    // RestoreEntryNames shows.
    const std::vector<Case> cases = {
        {"parent", {db, {"../x", "x"}}, "BadArchiveEntry"},
        {"parent, backslash", {db, {"..\\x", "x"}}, "BadArchiveEntry"},
        {"absolute", {db, {"/etc/x", "x"}}, "BadArchiveEntry"},
        {"drive letter", {db, {"C:\\x", "x"}}, "BadArchiveEntry"},
        {"two folder levels", {db, {"a/b/c.db", "x"}}, "BadArchiveEntry"},
        {"other folder", {db, {"Reports/a", "x"}}, "BadArchiveEntry"},
        {"newline", {db, {"a\nb", "x"}}, "BadArchiveEntry"},
        {"empty name", {db, {"", "x"}}, "BadArchiveEntry"},
        {"symlink", {db, {"link", "/etc/passwd", S_IFLNK | 0777}}, "BadArchiveEntry"},
        {"device", {db, {"dev", "", S_IFCHR | 0644}}, "BadArchiveEntry"},
        {"write-ahead log", {db, {name + "-wal", "x"}}, "BadArchiveEntry"},
        {"lock file", {db, {name + ".users", "x"}}, "BadArchiveEntry"},
        {"a folder of the data folder", {db, {"Reports", "x"}}, "BadArchiveEntry"},
        {"a folder in Templates", {db, {"Templates/Old", "x"}}, "BadArchiveEntry"},
        {"one file twice", {db, {"Templates/a", "1"}, {"Templates\\a", "2"}}, "370"},
        {"no database", {{"16122026.Txt", "x"}}, "NoDatabaseInArchive"},
        {"not a database", {{name, "plain text, long enough to be read as a header"}}, "BadArchiveDatabase"},
        {"no company table", {{name, databaseCopy("drop table \"company\"")}}, "BadArchiveDatabase"},
        {"trigger", {{name, databaseCopy("create trigger t after insert on \"Class\" begin delete from \"company\"; end")}},
         "ForeignArchiveDatabase"},
        {"view", {{name, databaseCopy("create view v as select 1")}}, "ForeignArchiveDatabase"},
        {"newer version", {{name, databaseCopy("update \"company\" set \"Ver\" = '10.0'")}}, "NewerArchiveData"},
    };
    // Folders a clerk keeps in the data folder, which a file of the same name must never replace.
    const QDir data(dataFolder());
    // These folders match the names of the "a folder of the data folder" and "a folder in
    // Templates" entries, so those cases prove a file entry is refused rather than written over a
    // folder.
    ASSERT_TRUE(data.mkpath(QStringLiteral("Reports")) && data.mkpath(QStringLiteral("Templates/Old")));
    writeFile(data.filePath(QStringLiteral("Reports/march.pdf")), "kept");
    writeFile(data.filePath(QStringLiteral("Templates/Old/EArJnl.RTM")), "kept");
    // Taken once with times, so any write into the data folder by any case, even of equal bytes,
    // fails the comparison.
    const auto dataBefore = filesBelow(dataFolder());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the archive left by the one before.
        makeArchive(archive(), c.entries);
        // Per case, because the restore must not leave anything beside the archive either.
        const auto sourceBefore = filesBelow(source.path());
        EXPECT_EQ(restoreResult(), QLatin1String(c.result));
        EXPECT_EQ(filesBelow(dataFolder()), dataBefore);
        EXPECT_EQ(filesBelow(source.path()), sourceBefore);
        EXPECT_EQ(data.entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList({"Reports", "Templates"}));
        EXPECT_TRUE(QFileInfo(data.filePath(QStringLiteral("Templates/Old"))).isDir());
        // A refused restore leaves the connection up.
        EXPECT_TRUE(dm.dsOndrel.connected());
    }
}

TEST_F(RestoreTest, DamagedOrForeignArchivesAreReportedByTheirResultCodes)
{
    backupDataFolder(dm.dsOndrel, source.path(), kPassword);
    const QByteArray whole = readFile(archive());
    const auto dataBefore = filesBelow(dataFolder());
    try {
        // Called directly so the error code is compared with the named constant rather than a
        // digit string.
        restoreDataFolder(dm.dsOndrel, source.path(), "OTHER");
        ADD_FAILURE() << "restored with the wrong password";
    } catch (const sys::ArchiveError& error) {
        EXPECT_EQ(error.code(), sys::archive_code::other);
    }
    // The first half of a valid archive, which is reported as archive code 110.
    writeFile(archive(), whole.left(whole.size() / 2));
    EXPECT_EQ(restoreResult(), QStringLiteral("110"));
    // With no archive at all the code is 100; none of the three attempts may change the data
    // folder, times included.
    QFile::remove(archive());
    EXPECT_EQ(restoreResult(), QStringLiteral("100"));
    EXPECT_EQ(filesBelow(dataFolder()), dataBefore);
}

TEST_F(RestoreTest, WithAnotherCopyConnectedNothingIsRestored)
{
    backupDataFolder(dm.dsOndrel, source.path(), kPassword);
    dm.dsOndrel.releaseSoleUser();
    // other stays alive until the test ends, so its connection is there when the restore checks
    // for other users.
    auto other = anotherUser();
    EXPECT_EQ(restoreResult(), QStringLiteral("MoreUser"));
}

TEST_F(RestoreTest, AnAbortOrAFailedRenameLeavesTheDataFolderAsItWas)
{
    backupDataFolder(dm.dsOndrel, source.path(), kPassword);
    // A row and a template change after the backup, so a restore that went through would show in
    // rowsBefore or the template bytes.
    execute(QStringLiteral("insert into \"Class\" (\"ClassCode\") values ('AFTER')"));
    writeFile(QDir(dataFolder()).filePath(QStringLiteral("Templates/EArJnl.RTM")), "changed since");
    const auto rowsBefore = tableRows();

    // Abort while extracting, at the first entry and further on.
    const auto filesBefore = filesBelow(dataFolder());
    for (int stopAfter : {0, 2}) {
        SCOPED_TRACE(stopAfter);
        int calls = 0;
        RestoreOptions options;
        // The hook is asked at each progress check: with stopAfter 2, calls 0 and 1 give false and
        // the third check cancels; with 0 the first check cancels.
        options.progress.cancelled = [&] { return calls++ >= stopAfter; };
        // A cancelled restore gives code 190 and leaves every file and time as it was.
        EXPECT_EQ(restoreResult(options), QStringLiteral("190"));
        EXPECT_EQ(filesBelow(dataFolder()), filesBefore);
    }

    // A rename that fails after the database was already swapped puts everything back. Closing the
    // connection folds the log into the database file, so the rows are compared there.
    for (int failAt : {1, 3, 5}) {
        SCOPED_TRACE(failAt);
        // Counts every rename the restore asks for, across the swap and any putting back.
        int renames = 0;
        RestoreOptions options;
        options.rename = [&](const QString& from, const QString& to) {
            // With failAt 3, renames 1 and 2 go through std::rename and the third returns false;
            // && stops before std::rename, so the failing call moves nothing.
            return ++renames != failAt && std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
        };
        EXPECT_EQ(restoreResult(options), QStringLiteral("999"));
        // At least failAt, since renames made while putting things back also pass through this
        // hook.
        EXPECT_GE(renames, failAt);
        EXPECT_TRUE(dm.dsOndrel.connected());
        EXPECT_TRUE(dm.dsOndrel.holdsSoleUser());
        EXPECT_EQ(tableRows(), rowsBefore);
        EXPECT_EQ(readFile(QDir(dataFolder()).filePath(QStringLiteral("Templates/EArJnl.RTM"))), QByteArray("changed since"));
        EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Templates")});
    }
}

// A copy killed at any moment of the swap leaves a folder that the next connect finishes: every row and
// file restored, never the folder without its database or with some files restored and others not.
TEST_F(RestoreTest, ACopyKilledAtAnyRenameLeavesAFolderTheNextConnectFinishes)
{
    // rowsRestored is the state at backup time, which every folder left by a kill must show once
    // reconnected.
    backupDataFolder(dm.dsOndrel, source.path(), kPassword);
    const auto rowsRestored = tableRows();
    execute(QStringLiteral("insert into \"Class\" (\"ClassCode\") values ('AFTER')"));
    writeFile(QDir(dataFolder()).filePath(QStringLiteral("Templates/EArJnl.RTM")), "changed since");

    // What a kill just before each rename leaves: the folder as it stands then.
    QTemporaryDir killed;
    // Rename N first copies the whole data folder into killed/N, counting from 1, so folder N is
    // what a kill just before rename N would leave.
    int renames = 0;
    RestoreOptions options;
    options.rename = [&](const QString& from, const QString& to) {
        const QString copy = QDir(killed.path()).filePath(QString::number(++renames));
        QDirIterator it(dataFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = QDir(copy).filePath(QDir(dataFolder()).relativeFilePath(file));
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(file, target);
        }
        // Only after the copy is the real rename done, so this restore itself must still succeed.
        return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    };
    EXPECT_EQ(restoreResult(options), QString());
    // At least three renames, so several in-between states are tested.
    ASSERT_GE(renames, 3);
    for (int at = 1; at <= renames; ++at) {
        SCOPED_TRACE(at);
        const QString folder = QDir(killed.path()).filePath(QString::number(at));
        // A fresh connection per copied folder; the test expects its connect to finish whatever
        // the killed restore left.
        db::Database next(QStringLiteral("next"));
        next.setPath(folder);
        next.connect();
        std::map<QString, QStringList> tables;
        // The same capture as tableRows, but from this connection, so it reads the copied folder
        // rather than the live one.
        for (const QString& table : next.tableNames()) {
            db::Query q;
            q.setDatabase(&next);
            q.setSql(QStringLiteral("select * from \"%1\" order by rowid").arg(table));
            q.open();
            QStringList out;
            for (; !q.eof(); q.next()) {
                QStringList columns;
                for (const db::Field* f : q.fields())
                    columns << f->asString();
                out << columns.join(QLatin1Char(' '));
            }
            tables[table] = out;
        }
        // Disconnected before the next folder; killed removes all copies when it goes out of
        // scope.
        next.disconnect();
        EXPECT_EQ(tables, rowsRestored);
        EXPECT_EQ(readFile(QDir(folder).filePath(QStringLiteral("Templates/EArJnl.RTM"))), QByteArray("edited layout"));
        EXPECT_EQ(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Templates")});
    }
}

// Another copy started at the moment the restore opens the restored files again: run from SQLite's
// hook on each new connection, once the rename hook below has armed it.
struct StartingCopy {
    // copy is the database the hook connects; armed is set by the rename hook and cleared when
    // used; connected stays empty if the hook never acted, else records whether that connect
    // succeeded.
    db::Database* copy = nullptr;
    bool armed = false;
    std::optional<bool> connected;
};
// Global because SQLite calls an auto-extension with no pointer of the caller's own.
StartingCopy startingCopy;

int startAnotherCopy(sqlite3*, char**, const void*)
{
    // Disarming first means the hook acts at most once per arming, even if the copy's own connect
    // opens another connection and so runs this hook again.
    if (std::exchange(startingCopy.armed, false)) {
        try {
            startingCopy.copy->connect();
            startingCopy.connected = true;
        } catch (const db::DatabaseError&) {
            startingCopy.connected = false;
        }
    }
    // SQLITE_OK lets the connection that triggered the hook open normally.
    return SQLITE_OK;
}

TEST_F(RestoreTest, NoOtherCopyStartsBeforeTheSoleUserLockIsHeldAgain)
{
    backupDataFolder(dm.dsOndrel, source.path(), kPassword);
    db::Database other(QStringLiteral("other"));
    other.setPath(dataFolder());
    startingCopy = {&other, false, std::nullopt};
    // sqlite3_auto_extension takes a function of type void(), so the entry point is cast to
    // register it.
    const auto hook = reinterpret_cast<void (*)()>(&startAnotherCopy);
    ASSERT_EQ(sqlite3_auto_extension(hook), SQLITE_OK);
    RestoreOptions options;
    options.rename = [&](const QString& from, const QString& to) {
        // Every rename arms it again, so each connection the restore opens after a rename meets
        // another copy starting.
        startingCopy.armed = true;   // the next connection opened is the restore's own, reconnecting
        return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    };
    QString result;
    try {
        result = restoreResult(options);
    } catch (const db::DatabaseError& error) {
        // A database error is kept as its message, so the expectation below prints it.
        result = error.message();
    }
    // Unregistered before the checks, so later tests open connections without the hook.
    sqlite3_cancel_auto_extension(hook);
    EXPECT_EQ(result, QString());
    // false means the copy tried at that moment and was refused; an empty value would mean it
    // never tried.
    EXPECT_EQ(startingCopy.connected, std::optional<bool>(false)) << "another copy started in between";
    EXPECT_FALSE(other.connected());
    EXPECT_TRUE(dm.dsOndrel.holdsSoleUser());
    // With the lock held again after the restore, a new copy still cannot connect.
    EXPECT_THROW(other.connect(), db::DatabaseError);
}

TEST(RestoreEntryNames, OnlyFilesOfTheDataFolderAndItsTemplates)
{
    // A file of the data folder, one in Templates with either separator, and the database itself
    // are accepted.
    for (const char* name : {"16122026.Txt", "Templates/EArJnl.RTM", "Templates\\EArJnl.RTM", "tolvane.sqlite"})
        EXPECT_TRUE(isRestorableEntryName(QString::fromUtf8(name))) << name;
    // Refused: empty names, the Templates folder itself, empty or dot segments, control
    // characters, the archive and a staging name beside it, and files named after the database
    // with a suffix.
    for (const char* name : {"", "Templates", "Templates/", "a//b", "./x", "x\t", "ONDREL2DATA.ZIP", "ONDREL2DATA.ZIP.staging",
                             "tolvane.sqlite-journal", "tolvane.sqlite.check"})
        EXPECT_FALSE(isRestorableEntryName(QString::fromUtf8(name))) << name;
}

}  // namespace

// Every corpus file of the fuzz target over this reader: the shipped files, the seeds and each input
// that once failed.
TEST(FuzzReplay, BackupArchiveCorpus)
{
    // Each file of the "backup_archive" corpus is passed through fuzzing::backupArchive.
    testsupport::replayCorpus("backup_archive", fuzzing::backupArchive);
}

#include "admin/Backup.h"

#include "data/DataUpgrade.h"
#include "platform/db/Database.h"
#include "platform/db/FileSwap.h"
#include "platform/db/StoreCopy.h"
#include "platform/sys/InstallationSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QVersionNumber>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

QString partName() { return QLatin1String(backupArchiveName) + QStringLiteral(".part"); }
QString snapshotName() { return QLatin1String(backupArchiveName) + QStringLiteral(".snapshot"); }
QString previousName() { return QLatin1String(backupArchiveName) + QStringLiteral(".previous"); }

constexpr const char* kJournalSuffixes[] = {"-wal", "-shm", "-journal"};

// The database's journal and lock files and the table checker's results: they belong to the running
// database or to a utility, never to an archive.
bool isJournalOrLockFile(const QString& name)
{
    const QString database = db::Database::dataFileName();
    for (const char* suffix : {"-wal", "-shm", "-journal", ".users", ".locks", ".check", ".swap"})
        if (name.compare(database + QLatin1String(suffix), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isWorkingFile(const QString& name)
{
    return isJournalOrLockFile(name) || name.compare(db::Database::dataFileName(), Qt::CaseInsensitive) == 0;
}

// The archive and its temporary files, when the archive is written into the data folder itself.
bool isBackupFile(const QString& name)
{
    return name.startsWith(QLatin1String(backupArchiveName), Qt::CaseInsensitive);
}

QFileInfoList regularFiles(const QString& folder)
{
    return QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
}

qint64 sizeOf(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

void requireSpace(const QString& folder, qint64 needed)
{
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < needed)
        throw sys::ArchiveError(sys::archive_code::diskFull,
                                QStringLiteral("%1 needs %2 bytes free").arg(folder).arg(needed));
}

bool replaceFile(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QStringList entryParts(const QString& name)
{
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path.split(QLatin1Char('/'));
}

bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// An entry's name as a message shows it: control characters would break the box's text.
QString printable(const QString& name)
{
    QString shown = name;
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    return shown;
}

bool exists(const QString& path) { return QFileInfo(path).exists() || QFileInfo(path).isSymLink(); }

// The staged database is outside input until these checks pass: opened read-only with the schema
// distrusted, it must be whole, hold only the kinds of object the installer makes, be a data folder of
// this program, and not be newer than the program.
void checkStagedDatabase(const QString& file)
{
    const auto refuse = [] { throw RestoreRefused(LANG_KEY("BadArchiveDatabase")); };
    {
        QFile header(file);
        if (!header.open(QIODevice::ReadOnly) || header.read(16) != QByteArray("SQLite format 3", 16))
            refuse();
    }
    sqlite3* handle = nullptr;
    struct Closer {
        sqlite3*& h;
        ~Closer() { sqlite3_close(h); }
    } closer{handle};
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        refuse();
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    const auto rows = [&](const char* sql, int columns) {
        std::vector<QStringList> result;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(handle, sql, -1, &st, nullptr) != SQLITE_OK)
            refuse();
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < columns; ++c)
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            result.push_back(row);
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            refuse();
        return result;
    };
    const auto integrity = rows("PRAGMA integrity_check", 1);
    if (integrity.size() != 1 || integrity.front().front() != QLatin1String("ok"))
        refuse();
    bool catalogue = false, company = false;
    for (const QStringList& object : rows("SELECT type, name, sql FROM sqlite_schema", 3)) {
        const QString& type = object[0];
        const QString& name = object[1];
        const bool virtualTable = object[2].trimmed().startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive);
        if ((type != QLatin1String("table") && type != QLatin1String("index")) || virtualTable)
            throw RestoreRefused(LANG_KEY("ForeignArchiveDatabase"), printable(name));
        if (type == QLatin1String("table")) {
            catalogue = catalogue || name.compare(db::Database::catalogueTableName(), Qt::CaseInsensitive) == 0;
            company = company || name.compare(QLatin1String("company"), Qt::CaseInsensitive) == 0;
        }
    }
    if (!catalogue || !company)
        refuse();
    const auto version = rows("SELECT \"Ver\" FROM \"company\" LIMIT 1", 1);
    if (!version.empty()) {
        // Read as the upgrade reads it: a version it cannot read counts as old and is upgraded.
        const QString text = version.front().front().trimmed();
        qsizetype suffixAt = 0;
        const QVersionNumber number = QVersionNumber::fromString(text, &suffixAt);
        if (!number.isNull() && suffixAt == text.size() &&
            QVersionNumber::compare(number, QVersionNumber::fromString(QLatin1String(data::currentDataVersion))) > 0)
            throw RestoreRefused(LANG_KEY("NewerArchiveData"), printable(text));
    }
}

// Every staged file is renamed over its namesake, whose earlier file is kept aside until all are in;
// a failed rename puts back every file moved so far. `keepPrevious` is set when one of them could not be
// put back: the files kept aside must then survive.
void swapIn(const QString& dataFolder, const QString& staging, const QStringList& targets,
            const std::function<bool(const QString&, const QString&)>& rename, bool& keepPrevious)
{
    const QDir data(dataFolder);
    const QDir previous(data.filePath(previousName()));
    const QString database = db::Database::dataFileName();
    struct Move {
        QString from, to;
    };
    std::vector<Move> moved;
    bool madeTemplates = false;
    const auto move = [&](const QString& from, const QString& to) {
        if (!rename(from, to))
            throw sys::ArchiveError(sys::archive_code::other, from + QStringLiteral(": cannot be renamed"));
        moved.push_back({from, to});
    };
    bool journaled = false;
    try {
        QDir(previous).removeRecursively();
        if (!data.mkpath(previous.filePath(QLatin1String(templatesFolderName))))
            throw sys::ArchiveError(sys::archive_code::other, previous.path() + QStringLiteral(": cannot be made"));
        // Once the moves are journaled, a copy killed among them leaves them to the next connect to finish:
        // the folder is never left with some files restored and others not, nor without its database.
        db::FileSwap swap{data.relativeFilePath(staging), previousName(), {}, targets};
        for (const char* suffix : kJournalSuffixes)
            swap.aside << database + QLatin1String(suffix);
        db::beginFileSwap(dataFolder, swap);
        journaled = true;
        // The closed database's journal files belong to the data that is replaced.
        for (const char* suffix : kJournalSuffixes)
            if (exists(data.filePath(database + QLatin1String(suffix))))
                move(data.filePath(database + QLatin1String(suffix)), previous.filePath(database + QLatin1String(suffix)));
        const bool templates = std::any_of(targets.cbegin(), targets.cend(),
                                           [](const QString& t) { return t.contains(QLatin1Char('/')); });
        if (templates && !QFileInfo(data.filePath(QLatin1String(templatesFolderName))).isDir()) {
            if (!data.mkdir(QLatin1String(templatesFolderName)))
                throw sys::ArchiveError(sys::archive_code::other, data.filePath(QLatin1String(templatesFolderName)));
            madeTemplates = true;
        }
        for (const QString& target : targets) {
            if (exists(data.filePath(target)))
                move(data.filePath(target), previous.filePath(target));
            move(QDir(staging).filePath(target), data.filePath(target));
        }
        db::endFileSwap(dataFolder);
    } catch (...) {
        for (auto m = moved.rbegin(); m != moved.rend(); ++m)
            keepPrevious = !replaceFile(m->to, m->from) || keepPrevious;
        if (madeTemplates)
            data.rmdir(QLatin1String(templatesFolderName));
        if (journaled)
            db::endFileSwap(dataFolder);   // only after the moves were taken back: a kill before finishes them
        throw;
    }
}

// A server's files written into `folder` for the archive: entry name and file, as backupFiles gives a
// data folder's.
std::vector<std::pair<QString, QString>> serverFileCopies(const db::Database& database, const QString& folder)
{
    std::vector<std::pair<QString, QString>> files;
    for (const QString& name : database.serverFileNames()) {
        if (!isRestorableEntryName(name))
            continue;   // what no restore would take back
        const QString path = QDir(folder).filePath(entryParts(name).join(QLatin1Char('/')));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        const std::optional<QByteArray> content = database.readServerFile(name);
        if (!content || !file.open(QIODevice::WriteOnly) || file.write(*content) != content->size())
            throw sys::ArchiveError(sys::archive_code::other, path + QStringLiteral(": cannot be written"));
        files.emplace_back(name, path);
    }
    return files;
}

// The consistent copy of the tables an archive holds: the data folder's file as committed, or a
// server's tables copied into a new SQLite file.
void snapshotTables(db::Database& database, const QString& snapshot)
{
    if (!database.onServer()) {
        database.backupTo(snapshot);
        return;
    }
    db::Database file(QStringLiteral("snapshot"));
    file.setFile(snapshot, false);
    file.connect();
    db::copyTables(database, file);
    file.disconnect();
}

// Every entry of the archive, checked before anything is written: the names they are restored under,
// and the bytes they need.
// `dataFolder`: the folder restored into, none on a server.
QStringList restoredTargets(const sys::ArchiveReader& reader, const QString& dataFolder, qint64& needed)
{
    QStringList targets;
    QSet<QString> seen;
    needed = 0;
    for (const sys::ArchiveEntry& entry : reader.entries()) {
        if (!entry.regularFile || !isRestorableEntryName(entry.name))
            throw RestoreRefused(LANG_KEY("BadArchiveEntry"), printable(entry.name));
        const QString target = entryParts(entry.name).join(QLatin1Char('/'));
        // A file never takes the place of a folder the clerk keeps there, nor of what it holds.
        if (!dataFolder.isEmpty() && QFileInfo(QDir(dataFolder).filePath(target)).isDir())
            throw RestoreRefused(LANG_KEY("BadArchiveEntry"), printable(entry.name));
        if (seen.contains(target))
            throw sys::ArchiveError(sys::archive_code::repeatedNames, entry.name);
        seen.insert(target);
        targets << target;
        needed += qint64(entry.size);
    }
    if (!seen.contains(db::Database::dataFileName()))
        throw RestoreRefused(LANG_KEY("NoDatabaseInArchive"));
    return targets;
}

// Extracts every entry into `staging` and checks the staged database.
void stageArchive(sys::ArchiveReader& reader, const QStringList& targets, const QString& staging,
                  const RestoreOptions& options)
{
    if (!QDir().mkpath(QDir(staging).filePath(QLatin1String(templatesFolderName))))
        throw sys::ArchiveError(sys::archive_code::other, staging + QStringLiteral(": cannot be made"));
    for (qsizetype i = 0; i < targets.size(); ++i)
        reader.extract(std::size_t(i), QDir(staging).filePath(targets[i]), options.progress);
    const QString stagedDatabase = QDir(staging).filePath(db::Database::dataFileName());
    checkStagedDatabase(stagedDatabase);
    for (const char* suffix : kJournalSuffixes)   // left by the check's read-only connection
        QFile::remove(stagedDatabase + QLatin1String(suffix));
    if (options.progress.cancelled && options.progress.cancelled())
        throw sys::ArchiveError(sys::archive_code::cancelled, staging);
}

// A server's tables replaced by the staged ones and its files by the staged files of their names, in
// one transaction: every copy but this one is kept out by the sole-user lock this one holds.
void restoreToServer(db::Database& database, const QString& staging, const QStringList& targets)
{
    const QString stagedDatabase = QDir(staging).filePath(db::Database::dataFileName());
    db::Database staged(QStringLiteral("staged"));
    staged.setFile(stagedDatabase, true);
    staged.connect();
    database.closeDataSets();
    db::Transaction transaction(database);
    for (const QString& table : database.tableNames())
        database.dropTable(table);
    db::copyTables(staged, database);
    for (const QString& target : targets) {
        if (target == db::Database::dataFileName())
            continue;
        QFile file(QDir(staging).filePath(target));
        if (!file.open(QIODevice::ReadOnly))
            throw sys::ArchiveError(sys::archive_code::other, file.fileName() + QStringLiteral(": cannot be read"));
        database.writeServerFile(target, file.readAll());
    }
    transaction.commit();
}

}  // namespace

QByteArray archivePassword(const QString& programFolder)
{
    return sys::InstallationSettings(programFolder).read(QStringLiteral("Security"), QStringLiteral("ArchivePassword")).toUtf8();
}

std::vector<std::pair<QString, QString>> backupFiles(const QString& dataFolder, const QString& targetFolder)
{
    const bool intoDataFolder = QFileInfo(dataFolder).canonicalFilePath() == QFileInfo(targetFolder).canonicalFilePath();
    std::vector<std::pair<QString, QString>> files;
    for (const QFileInfo& file : regularFiles(dataFolder)) {
        const QString name = file.fileName();
        if (isWorkingFile(name) || (intoDataFolder && isBackupFile(name)))
            continue;
        files.emplace_back(name, file.filePath());
    }
    for (const QFileInfo& file : regularFiles(QDir(dataFolder).filePath(QLatin1String(templatesFolderName))))
        files.emplace_back(QLatin1String(templatesFolderName) + QLatin1Char('/') + file.fileName(), file.filePath());
    return files;
}

void backupDataFolder(db::Database& database, const QString& targetFolder, const QByteArray& password,
                      const sys::ArchiveProgress& progress)
{
    const QDir target(targetFolder);
    if (!target.exists())
        throw sys::ArchiveError(sys::archive_code::other, targetFolder + QStringLiteral(": no such folder"));
    const QString dataFolder = database.path();
    QTemporaryDir serverFiles;   // a server's files, copied out for the archive
    const auto files = database.onServer() ? serverFileCopies(database, serverFiles.path()) : backupFiles(dataFolder, targetFolder);
    qint64 needed = 0;
    if (!database.onServer()) {
        const QString live = QDir(dataFolder).filePath(db::Database::dataFileName());
        needed = (sizeOf(live) + sizeOf(live + QStringLiteral("-wal"))) * 2;   // the snapshot, then the archive at the most
    }
    for (const auto& file : files)
        needed += sizeOf(file.second);
    requireSpace(targetFolder, needed);

    const QString snapshot = target.filePath(snapshotName());
    const QString part = target.filePath(partName());
    struct Cleanup {
        QString snapshot, part;
        ~Cleanup()
        {
            QFile::remove(snapshot);
            QFile::remove(part);
        }
    } cleanup{snapshot, part};

    snapshotTables(database, snapshot);
    {
        sys::ArchiveWriter writer(part, password);
        writer.addFile(snapshot, db::Database::dataFileName());
        for (const auto& [name, path] : files)
            writer.addFile(path, name);
        writer.close(progress);
    }
    QFile::remove(snapshot);
    sys::ArchiveReader(part, password).test(progress);
    if (!replaceFile(part, target.filePath(QLatin1String(backupArchiveName))))
        throw sys::ArchiveError(sys::archive_code::other,
                                target.filePath(QLatin1String(backupArchiveName)) + QStringLiteral(": cannot be replaced"));
}

bool isRestorableEntryName(const QString& name)
{
    const QStringList parts = entryParts(name);
    if (name.isEmpty() || hasControlCharacter(name) || parts.size() > 2)
        return false;
    for (const QString& part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..") || part.contains(QLatin1Char(':')))
            return false;   // also an absolute name (an empty first part) and a drive letter
    if (parts.size() == 2)
        return parts.front() == QLatin1String(templatesFolderName);
    return !isJournalOrLockFile(name) && !isBackupFile(name) && name != QLatin1String(templatesFolderName);
}

QString restoreStagingFolder(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QLatin1String(backupArchiveName) + QStringLiteral(".staging"));
}

void restoreDataFolder(db::Database& database, const QString& sourceFolder, const QByteArray& password,
                       const RestoreOptions& options)
{
    if (!database.holdsSoleUser())
        throw RestoreRefused(LANG_KEY("MoreUser"));
    const QString dataFolder = database.path();
    sys::ArchiveReader reader(QDir(sourceFolder).filePath(QLatin1String(backupArchiveName)), password);
    qint64 needed = 0;
    const QStringList targets = restoredTargets(reader, database.onServer() ? QString() : dataFolder, needed);
    if (database.onServer()) {
        QTemporaryDir staging;
        requireSpace(staging.path(), needed);
        stageArchive(reader, targets, staging.path(), options);
        restoreToServer(database, staging.path(), targets);
        return;
    }
    requireSpace(dataFolder, needed);

    const QString staging = restoreStagingFolder(dataFolder);
    struct Cleanup {
        QString staging, previous;
        bool keepPrevious = false;
        ~Cleanup()
        {
            QDir(staging).removeRecursively();
            if (!keepPrevious)
                QDir(previous).removeRecursively();
        }
    } cleanup{staging, QDir(dataFolder).filePath(previousName())};
    QDir(staging).removeRecursively();   // left by a run that died
    stageArchive(reader, targets, staging, options);

    const std::function<bool(const QString&, const QString&)> rename =
        options.rename ? options.rename : std::function<bool(const QString&, const QString&)>(replaceFile);
    database.whileDisconnectedAlone([&] { swapIn(dataFolder, staging, targets, rename, cleanup.keepPrevious); });
}

ZipResultMessage ReportZipResult(int code, const QString& operation)
{
    using K = ui::MessageKind;
    const auto fixed = [](K kind, const QString& text) { return ZipResultMessage{true, kind, std::nullopt, text}; };
    const auto keyed = [](const lang::Key& key) { return ZipResultMessage{true, K::Error, key, QString()}; };
    switch (code) {
    case 10:
    case 30:
    case 140:
        return {};
    case 40:
        return fixed(K::Information, QStringLiteral("Some files were skipped while ") + operation + QStringLiteral("."));
    case 50:
        return fixed(K::Information, QStringLiteral("The Zip file is empty."));
    case 100:
        return keyed(LANG_KEY("NoZipFile"));
    case 110:
    case 160:
        return fixed(K::Error, QStringLiteral("The archive file is corrupted. Try using the Fix option on it."));
    case 120:
        return fixed(K::Error, QStringLiteral("Ran out of memory while ") + operation + QStringLiteral("."));
    case 150:
        return fixed(K::Error, QStringLiteral("Disk full while ") + operation + QStringLiteral("."));
    case 180:
        return fixed(K::Error, QStringLiteral("Another application is currently performing a similar task. Wait until "
                                              "the other application has completed its operation."));
    case 190:
        return fixed(K::Information, QStringLiteral("The ") + operation + QStringLiteral(" operation was aborted."));
    case 200:
        return fixed(K::Error, QStringLiteral("Test failed - Errors in the archive."));
    case 210:
        return fixed(K::Error, QStringLiteral("No files ended up being tested in the archive."));
    case 240:
        return fixed(K::Error, QStringLiteral("The XCDZIP32.DLL or the XCDUNZ32.DLL file could not be found."));
    case 280:
        return fixed(K::Error, QStringLiteral("Problem with the temporary file."));
    case 350:
        return fixed(K::Error, QStringLiteral("Attempt to remove parent directory."));
    case 370:
        return fixed(K::Error, QStringLiteral("Names repeated in archive after discarding pathnames."));
    case 380:
        return fixed(K::Error, QStringLiteral("Could not update the Zip archive date. Archive only contains directories "
                                              "or is empty."));
    case 400:
        return keyed(LANG_KEY("DosError"));
    case 410:
        return fixed(K::Error, QStringLiteral("Attempt to work with a multiple-disk Zip archive, but not in multidisk mode."));
    case 420:
        return keyed(LANG_KEY("WrongDisk"));
    case 430:
        return fixed(K::Error, QStringLiteral("Function not supported in multidisk mode."));
    default:
        if (code < 1)
            return {};
        return fixed(K::Error, QStringLiteral("An error occured while ") + operation + QStringLiteral(" the specified files."));
    }
}

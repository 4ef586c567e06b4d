#include "admin/Backup.h"

#include "platform/db/Database.h"
#include "platform/sys/PrivateProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cstdio>

namespace {

QString partName() { return QLatin1String(backupArchiveName) + QStringLiteral(".part"); }
QString snapshotName() { return QLatin1String(backupArchiveName) + QStringLiteral(".snapshot"); }

// Files of the data folder that belong to the running database or to a utility, never to an archive.
bool isWorkingFile(const QString& name)
{
    const QString database = db::Database::dataFileName();
    for (const char* suffix : {"-wal", "-shm", "-journal", ".users", ".locks", ".check"})
        if (name.compare(database + QLatin1String(suffix), Qt::CaseInsensitive) == 0)
            return true;
    return name.compare(database, Qt::CaseInsensitive) == 0;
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

}  // namespace

QByteArray archivePassword(const QString& programFolder)
{
    const sys::PrivateProfile settings(QDir(programFolder).filePath(QStringLiteral("Tolvane.ini")));
    return settings.readString(QStringLiteral("Security"), QStringLiteral("ArchivePassword"), QString()).toUtf8();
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
    const auto files = backupFiles(dataFolder, targetFolder);
    const QString live = QDir(dataFolder).filePath(db::Database::dataFileName());
    qint64 needed = sizeOf(live) + sizeOf(live + QStringLiteral("-wal"));
    needed *= 2;   // the snapshot, then the same bytes again in the archive at the most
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

    database.backupTo(snapshot);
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

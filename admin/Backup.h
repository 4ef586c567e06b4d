// Backup of a data folder into one password-encrypted archive in a folder the user chooses, the restore
// from it, and the result messages of the backup window. Headless: the window shows progress and messages.
//
// An archive holds the database as a consistent snapshot under its own file name, every other regular
// file directly in the data folder, and the files of its Templates folder under "Templates/"; never the
// database's journal and lock files, the table checker's results, nor the backup's own temporary files.
#pragma once

#include "platform/lang/Key.h"
#include "platform/sys/Archive.h"
#include "platform/ui/MessageService.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace db {
class Database;
}

inline constexpr char backupArchiveName[] = "ONDREL2DATA.ZIP";
inline constexpr char templatesFolderName[] = "Templates";

// The archive password: entry ArchivePassword of section Security in the installation settings
// (sys::InstallationSettings over `programFolder`); empty when it is missing. Never logged or shown.
QByteArray archivePassword(const QString& programFolder);

// What a backup of the data folder puts into the archive besides the database: entry name and file.
std::vector<std::pair<QString, QString>> backupFiles(const QString& dataFolder, const QString& targetFolder);

// Writes <targetFolder>/ONDREL2DATA.ZIP: the snapshot and the files go into a temporary archive in that
// folder, which is read back (every entry decrypted, its checksum tested) and only then renamed over the
// archive, so an earlier archive stays whole until that moment. On failure or cancel the temporary files
// are removed and sys::ArchiveError (or db::DatabaseError for the snapshot) is raised.
void backupDataFolder(db::Database& database, const QString& targetFolder, const QByteArray& password,
                      const sys::ArchiveProgress& progress = {});

// An archive that a restore refuses before it writes anything: the message key naming the reason and its
// one argument (an entry's name, a version).
class RestoreRefused : public std::runtime_error {
public:
    RestoreRefused(const lang::Key& key, const QString& argument = {})
        : std::runtime_error(key.name), key(key), argument(argument) {}
    lang::Key key;
    QString argument;
};

// Whether an archive entry of that name may be restored. Names are split on "/" and "\"; one folder
// level is allowed, the Templates folder. The database's journal and lock files, the table checker's
// results and the backup's own files are no entries of an archive either.
bool isRestorableEntryName(const QString& name);

// The staging folder of a restore inside the data folder; nothing else is ever written there.
QString restoreStagingFolder(const QString& dataFolder);

struct RestoreOptions {
    sys::ArchiveProgress progress;
    // Moves one file or folder; false when it failed. Tests put a failing one in.
    std::function<bool(const QString& from, const QString& to)> rename;
};

// Restores <sourceFolder>/ONDREL2DATA.ZIP into the database's data folder. The data folder's files stay
// untouched until every entry was checked, extracted into a staging folder and the staged database
// checked (header, integrity, only tables and indexes, the catalogue and the company table, a version
// this program can read); then the connection is closed and each staged file renamed over its namesake.
// Files not in the archive stay; the lock files and the folders are never replaced (an entry named like a
// folder of the data folder is refused). On a refusal (RestoreRefused), an
// archive failure or an abort (sys::ArchiveError) or a failed rename, the data folder is as it was and
// the connection open again. The caller holds the sole-user lock, which is held again afterwards.
void restoreDataFolder(db::Database& database, const QString& sourceFolder, const QByteArray& password,
                       const RestoreOptions& options = {});

// The message of an archive result code, as the window shows it: nothing, a fixed English text or a key.
struct ZipResultMessage {
    bool shown = false;
    ui::MessageKind kind = ui::MessageKind::Information;
    std::optional<lang::Key> key;   // looked up in the language file
    QString text;                   // fixed English, when no key
};
ZipResultMessage ReportZipResult(int code, const QString& operation);

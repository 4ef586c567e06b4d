// Backup of a data folder into one password-encrypted archive in a folder the user chooses, and the
// result messages of the backup window. Headless: the window shows progress and messages.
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

#include <optional>
#include <utility>
#include <vector>

namespace db {
class Database;
}

inline constexpr char backupArchiveName[] = "ONDREL2DATA.ZIP";
inline constexpr char templatesFolderName[] = "Templates";

// The archive password: entry ArchivePassword of section Security in Tolvane.ini beside the program;
// empty when it is missing. Never logged or shown.
QByteArray archivePassword(const QString& programFolder);

// What a backup of the data folder puts into the archive besides the database: entry name and file.
std::vector<std::pair<QString, QString>> backupFiles(const QString& dataFolder, const QString& targetFolder);

// Writes <targetFolder>/ONDREL2DATA.ZIP: the snapshot and the files go into a temporary archive in that
// folder, which is read back (every entry decrypted, its checksum tested) and only then renamed over the
// archive, so an earlier archive stays whole until that moment. On failure or cancel the temporary files
// are removed and sys::ArchiveError (or db::DatabaseError for the snapshot) is raised.
void backupDataFolder(db::Database& database, const QString& targetFolder, const QByteArray& password,
                      const sys::ArchiveProgress& progress = {});

// The message of an archive result code, as the window shows it: nothing, a fixed English text or a key.
struct ZipResultMessage {
    bool shown = false;
    ui::MessageKind kind = ui::MessageKind::Information;
    std::optional<lang::Key> key;   // looked up in the language file
    QString text;                   // fixed English, when no key
};
ZipResultMessage ReportZipResult(int code, const QString& operation);

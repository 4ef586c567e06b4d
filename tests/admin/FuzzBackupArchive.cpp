#include "tests/support/Fuzzing.h"

#include "admin/Backup.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <memory>

#include <sys/stat.h>

namespace {

// The password the seed archives were made with.
const QByteArray fuzzPassword = QByteArrayLiteral("fuzz");

// Every file and folder under `root` by what any write, removal or replacement changes: its kind,
// inode, and for a file its size and change and modification times to the nanosecond (cheaper than
// reading every file at every input). A folder's own times move with the staging folder made and
// removed in it; what it holds is listed. The connection's own files are left out.
using Tree = QMap<QString, QByteArray>;
Tree treeOf(const QString& root)
{
    Tree tree;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = it.fileName();
        if (name.startsWith(db::Database::dataFileName()) || name.endsWith(QLatin1String(".lck")))
            continue;
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
            tree.insert(path, QByteArray("<gone>"));
            continue;
        }
        const bool folder = S_ISDIR(st.st_mode);
        const long long stamp[] = {st.st_mode, (long long)st.st_ino, folder ? 0 : st.st_size,
                                   folder ? 0 : st.st_mtim.tv_sec, folder ? 0 : st.st_mtim.tv_nsec,
                                   folder ? 0 : st.st_ctim.tv_sec, folder ? 0 : st.st_ctim.tv_nsec};
        tree.insert(path, QByteArray(reinterpret_cast<const char*>(stamp), sizeof stamp));
    }
    return tree;
}

struct RestoreSite {
    QString root = fuzzing::scratchFolder();
    QString data = QDir(root).filePath(QStringLiteral("data"));
    QString source = QDir(root).filePath(QStringLiteral("source"));
    db::Database database{QStringLiteral("fuzzRestore")};
    RestoreSite()
    {
        QDir().mkpath(data);
        QDir().mkpath(source);
        database.setPath(data);
        database.connect();
        if (!database.trySoleUser())
            fuzzing::fail("backup_archive", QStringLiteral("the data folder is not ours alone"));
    }
};

}  // namespace

// A backup archive given to the restore: its listing, the check of every entry and the staging, in a
// folder of its own. Refused with a message, or checked whole; the files are never moved in (the
// rename refuses), and nothing outside the staging folder is left changed.
void fuzzing::backupArchive(const QByteArray& input)
{
    static RestoreSite site;
    if (!writeFile(QDir(site.source).filePath(QLatin1String(backupArchiveName)), input))
        fail("backup_archive", QStringLiteral("cannot write the archive"));
    const Tree before = treeOf(site.root);
    RestoreOptions options;
    options.rename = [](const QString&, const QString&) { return false; };
    try {
        restoreDataFolder(site.database, site.source, fuzzPassword, options);
        fail("backup_archive", QStringLiteral("restored although every rename refused"));
    } catch (const RestoreRefused& e) {
        if (QString::fromLatin1(e.key.name).isEmpty())
            fail("backup_archive", QStringLiteral("refused without a message"));
    } catch (const sys::ArchiveError& e) {
        if (QString::fromUtf8(e.what()).isEmpty())
            fail("backup_archive", QStringLiteral("an archive error without a message"));
    } catch (const db::DatabaseError& e) {
        if (e.message().isEmpty())
            fail("backup_archive", QStringLiteral("an engine error without a message"));
    }
    if (!site.database.connected() || !site.database.holdsSoleUser())
        fail("backup_archive", QStringLiteral("the connection was not given back"));
    const Tree after = treeOf(site.root);
    if (after != before) {
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (before.value(it.key()) != it.value())
                fail("backup_archive", QStringLiteral("written outside the staging folder: ") + it.key());
        fail("backup_archive", QStringLiteral("a file outside the staging folder was removed"));
    }
}

/*
 * Installs the shipped table-definition script once per test program into a temporary folder, and
 * on the test server once per script into a database named after it; each test then gets its own
 * copy of the empty tables. installedDataStore picks between the two by testsOnServer.
 */
#include "InstalledDataFolder.h"

#include "tests/support/TestStore.h"

#include "data/EZDataInstall.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace testsupport {

namespace {

const QString script = QStringLiteral(TOLVANE_SOURCE_DIR "/programfolder/Createdb.txt");

// Throws when the install reports failure, given as the script not being found.
void install(const QString &store)
{
    db::Database database(QStringLiteral("installed"));
    database.setPath(store);
    data::TEZDataInstall install;
    install.DatabasePath = data::installPathOf(database);
    install.DefinitionFile = script;
    install.showProgress = false;
    if (!install.Install())
        throw std::runtime_error("Createdb.txt not found");
}

// The server's database of installed tables, named after the script it was installed from. The first
// test program to ask installs it under a lock, into a database of another name that it then renames,
// so a program killed halfway leaves nothing another would copy.
QString installedServerDatabase()
{
    // Cached for the program: the lock and lookup run on the first call only.
    static QString name;
    if (!name.isEmpty())
        return name;
    QFile file(script);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Createdb.txt not found");
    // The name holds the first 16 hex digits of the script's SHA-1, so an edited script gets a
    // database of its own.
    const QString candidate = QStringLiteral("installed_")
        + QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex().left(16));
    const QString partial = candidate + QStringLiteral("_partial");
    db::Database admin(QStringLiteral("admin"));
    admin.setPath(testServer());
    admin.connect();
    const QVariantMap key{{QStringLiteral("name"), candidate}};
    // The advisory lock on the name makes programs that start together wait, so only one installs.
    admin.execute(QStringLiteral("SELECT pg_advisory_lock(hashtext(:name))"), key);
    db::Query found(QStringLiteral("installed"));
    found.setDatabase(&admin);
    found.setSql(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = :name"));
    found.setParam(QStringLiteral("name"), candidate);
    found.open();
    if (found.fields()[0]->asInteger() == 0) {
        // A partial database left by a killed install is dropped first.
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(partial));
        admin.execute(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0").arg(partial));
        install(testServer() + QStringLiteral(" dbname=") + partial);
        // Renamed only after a complete install, so the candidate name never points at
        // half-installed tables.
        admin.execute(QStringLiteral("ALTER DATABASE \"%1\" RENAME TO \"%2\"").arg(partial, candidate));
    }
    found.close();
    admin.execute(QStringLiteral("SELECT pg_advisory_unlock(hashtext(:name))"), key);
    name = candidate;
    return name;
}

} // namespace

QString installedDataTemplate()
{
    static QTemporaryDir folder;
    // The folder lives until the program exits; the flag keeps the install to the first call.
    static bool installed = false;
    if (!installed) {
        install(folder.path());
        installed = true;
    }
    return folder.path();
}

bool copyInstalledData(const QString &folder)
{
    const QString file = db::Database::dataFileName();
    return QFile::copy(QDir(installedDataTemplate()).filePath(file), QDir(folder).filePath(file));
}

QString installedDataStore(const QString &folder)
{
    if (testsOnServer())
        return newServerDatabase(installedServerDatabase());
    return copyInstalledData(folder) ? folder : QString();
}

} // namespace testsupport

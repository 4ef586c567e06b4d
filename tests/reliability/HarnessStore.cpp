/*
 * Works out where a harness folder's tables live and creates, drops or clones that store. With no
 * server set, the store is the folder itself. With a server set, the store is a database named
 * from a hash of the folder's absolute path, reached through the server address. Every function
 * reads the server variable afresh, so separate processes given one folder name reach one store.
 * StoreCopy clones a store into a temporary directory or a template-built database and removes it
 * when it goes.
 */
#include "tests/reliability/HarnessStore.h"

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <stdexcept>

namespace reliability {

namespace {

QString databaseOf(const QString& folder)
{
    // The path is made absolute first, so a relative and an absolute spelling of one folder map to
    // one database.
    const QByteArray path = QDir(folder).absolutePath().toUtf8();
    // "rel_" plus the first 24 hex digits of the SHA-1 gives a 28-character name of letters and
    // digits.
    return QStringLiteral("rel_") + QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(24));
}

QString addressOf(const QString& database) { return harnessServer() + QStringLiteral(" dbname=") + database; }   // the later dbname wins

// A statement on the server's own database, outside any transaction (CREATE and DROP DATABASE need that).
void onServer(const QString& sql)
{
    // A fresh connection for each statement.
    db::Database admin(QStringLiteral("harnessAdmin"));
    admin.setPath(harnessServer());
    admin.connect();
    admin.execute(sql);
    admin.disconnect();
}

}  // namespace

QString harnessServer()
{
    const QString server = qEnvironmentVariable("TOLVANE_RELIABILITY_SERVER");
    // The URI form is refused because addressOf appends " dbname=...", which only extends the
    // key=value form.
    if (server.contains(QStringLiteral("://")))
        throw std::runtime_error("TOLVANE_RELIABILITY_SERVER takes the key=value form of an address");
    return server;
}

QString storeOf(const QString& folder) { return harnessServer().isEmpty() ? folder : addressOf(databaseOf(folder)); }

void makeStore(const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw std::runtime_error(("cannot make " + folder).toStdString());
    if (harnessServer().isEmpty())
        return;
    // FORCE drops the database even while a session is still attached. Cloning template0 gives an
    // empty database.
    onServer(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(databaseOf(folder)));
    onServer(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0").arg(databaseOf(folder)));
}

void removeStore(const QString& folder)
{
    // This removes the ack logs and scratch files; with the embedded engine it removes the tables
    // too.
    QDir(folder).removeRecursively();
    if (!harnessServer().isEmpty())
        onServer(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(databaseOf(folder)));
}

StoreCopy::StoreCopy(const QString& folder)
{
    // dir_ is created when the object is built. It is invalid when no temporary directory could be
    // made.
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder for a copy of the store");
    if (harnessServer().isEmpty()) {
        const QDir from(folder);
        // Only plain files at the top level of the folder are copied.
        for (const QString& file : from.entryList(QDir::Files))
            if (!QFile::copy(from.filePath(file), QDir(dir_.path()).filePath(file)))
                throw std::runtime_error(("cannot copy " + from.filePath(file)).toStdString());
        return;
    }
    // The server copies a database nobody is connected to: a killed copy's connection may take a moment
    // to close.
    database_ = databaseOf(dir_.path());
    // The copy is tried every 50 ms for up to 10 s; once the time is up, the last server error is
    // rethrown.
    QDeadlineTimer patience(10000);
    for (;;) {
        try {
            onServer(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\"").arg(database_, databaseOf(folder)));
            return;
        } catch (const db::DatabaseError&) {
            if (patience.hasExpired())
                throw;
        }
        QThread::msleep(50);
    }
}

StoreCopy::~StoreCopy()
{
    // The embedded copy needs nothing here, because the temporary directory removes itself.
    if (database_.isEmpty())
        return;
    try {
        onServer(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(database_));
    } catch (const std::exception&) {
        // A copy left behind goes with the throw-away server.
    }
}

QString StoreCopy::store() const { return database_.isEmpty() ? dir_.path() : addressOf(database_); }

}  // namespace reliability

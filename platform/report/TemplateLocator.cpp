#include "platform/report/TemplateLocator.h"

#include "platform/db/DataStore.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/sys/GroupShare.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>

namespace report {

namespace {

bool isPlainName(const QString &fileName)
{
    return !fileName.isEmpty() && !fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\\'))
           && fileName != QLatin1String(".") && fileName != QLatin1String("..");
}

// The file in folder that answers to fileName: the exact spelling if it is there, else the first
// case variant in name order. Lookup and save both go through here, so a save overwrites the very
// file the next lookup loads, even where an administrator left a variant such as EARJNL.RTM.
QString findIn(const QString &folder, const QString &fileName)
{
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Readable, QDir::Name);
    if (entries.contains(fileName))
        return dir.filePath(fileName);
    for (const QString &entry : entries)
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

QString sharedFolder(const QString &dataFolder)
{
    return dataFolder.isEmpty() ? QString() : QDir(dataFolder).filePath(QStringLiteral("Templates"));
}

// --- the Templates of a database server ---

const QString serverPrefix = QStringLiteral("Templates/");

// This process's copies of one server's templates; gone when the process ends.
QString copiesFolder(const QString &address)
{
    static QTemporaryDir copies;
    const QString folder = QDir(copies.path()).filePath(
        QString::fromLatin1(QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha1).toHex()));
    QDir().mkpath(folder);
    return folder;
}

// A connection of its own for each look-up: it holds the server no longer than the look-up.
db::Database &connectTo(db::Database &server, const QString &address)
{
    server.setPath(address);
    server.connect();
    return server;
}

// The stored name that answers to fileName, as findIn picks among files.
QString storedNameOf(const db::Database &server, const QString &fileName)
{
    QString variant;
    for (const QString &name : server.serverFileNames()) {
        if (!name.startsWith(serverPrefix))
            continue;
        const QString file = name.mid(serverPrefix.size());
        if (file == fileName)
            return name;
        if (variant.isEmpty() && file.compare(fileName, Qt::CaseInsensitive) == 0)
            variant = name;
    }
    return variant;
}

QString findOnServer(const QString &fileName, const QString &address)
{
    db::Database server(QStringLiteral("templates"));
    connectTo(server, address);
    const QString name = storedNameOf(server, fileName);
    const std::optional<QByteArray> content = name.isEmpty() ? std::nullopt : server.readServerFile(name);
    if (!content)
        return {};
    const QString path = QDir(copiesFolder(address)).filePath(name.mid(serverPrefix.size()));
    QFile copy(path);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate) || copy.write(*content) != content->size())
        return {};
    return path;
}

} // namespace

QChar templateLetter(const QString &languageText)
{
    if (languageText == QLatin1String("BIG5"))
        return QLatin1Char('C');
    if (languageText == QLatin1String("GB"))
        return QLatin1Char('S');
    return QLatin1Char('E');
}

QString templateFileName(const QString &languageText, const QString &base)
{
    return templateLetter(languageText) + base + QStringLiteral(".RTM");
}

QString findTemplate(const QString &fileName, const QString &dataFolder, const QString &programFolder)
{
    if (!isPlainName(fileName))
        return {};
    QString found = db::isServerAddress(dataFolder) ? findOnServer(fileName, dataFolder) : findIn(sharedFolder(dataFolder), fileName);
    if (found.isEmpty())
        found = findIn(programFolder, fileName);
    return found;
}

QString templateSavePath(const QString &fileName, const QString &dataFolder)
{
    if (!isPlainName(fileName) || dataFolder.isEmpty())
        return {};
    if (db::isServerAddress(dataFolder)) {
        db::Database server(QStringLiteral("templates"));
        const QString name = storedNameOf(connectTo(server, dataFolder), fileName);
        return QDir(copiesFolder(dataFolder)).filePath(name.isEmpty() ? fileName : name.mid(serverPrefix.size()));
    }
    QDir(dataFolder).mkpath(QStringLiteral("Templates"));
    sys::shareWithGroup(sharedFolder(dataFolder));   // every account of a shared folder saves templates
    const QString existing = findIn(sharedFolder(dataFolder), fileName);
    return existing.isEmpty() ? QDir(sharedFolder(dataFolder)).filePath(fileName) : existing;
}

void storeTemplate(const QString &path, const QString &dataFolder)
{
    if (!db::isServerAddress(dataFolder))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw db::DatabaseError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    db::Database server(QStringLiteral("templates"));
    connectTo(server, dataFolder).writeServerFile(serverPrefix + QFileInfo(path).fileName(), file.readAll());
}

} // namespace report

#include "platform/report/TemplateLocator.h"

#include "platform/sys/GroupShare.h"

#include <QDir>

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
    QString found = findIn(sharedFolder(dataFolder), fileName);
    if (found.isEmpty())
        found = findIn(programFolder, fileName);
    return found;
}

QString templateSavePath(const QString &fileName, const QString &dataFolder)
{
    if (!isPlainName(fileName) || dataFolder.isEmpty())
        return {};
    QDir(dataFolder).mkpath(QStringLiteral("Templates"));
    sys::shareWithGroup(sharedFolder(dataFolder));   // every account of a shared folder saves templates
    const QString existing = findIn(sharedFolder(dataFolder), fileName);
    return existing.isEmpty() ? QDir(sharedFolder(dataFolder)).filePath(fileName) : existing;
}

} // namespace report

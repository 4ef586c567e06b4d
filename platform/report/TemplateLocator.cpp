#include "platform/report/TemplateLocator.h"

#include <QDir>

namespace report {

namespace {

bool isPlainName(const QString &fileName)
{
    return !fileName.isEmpty() && !fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\\'))
           && fileName != QLatin1String(".") && fileName != QLatin1String("..");
}

QString findIn(const QString &folder, const QString &fileName)
{
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Readable))
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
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
    const QString shared = dataFolder.isEmpty() ? QString() : QDir(dataFolder).filePath(QStringLiteral("Templates"));
    QString found = findIn(shared, fileName);
    if (found.isEmpty())
        found = findIn(programFolder, fileName);
    return found;
}

QString templateSavePath(const QString &fileName, const QString &dataFolder)
{
    if (!isPlainName(fileName) || dataFolder.isEmpty())
        return {};
    QDir dir(dataFolder);
    dir.mkpath(QStringLiteral("Templates"));
    return dir.filePath(QStringLiteral("Templates/") + fileName);
}

} // namespace report

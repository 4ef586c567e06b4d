/*
 * Resolves each of the program's folders from an environment variable or an XDG base folder. It
 * returns clean paths and creates nothing. An XDG value is used only when it is absolute, while an
 * override variable is made absolute against the current folder.
 */
#include "platform/sys/ProgramPlaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace sys {

namespace {

constexpr char folderName[] = "Tolvane";

// An XDG base folder: the variable when it holds an absolute path (the specification ignores a relative
// one), else the default under the home folder.
QString xdgFolder(const char* variable, const char* homeDefault)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir(QDir::homePath()).filePath(QLatin1String(homeDefault));
}

QString overridden(const char* variable)
{
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? QString() : QDir::cleanPath(QDir(value).absolutePath());
}

} // namespace

QString programFolderFor(const QString& binaryFolder)
{
    if (const QString folder = overridden("TOLVANE_PROGRAM_DIR"); !folder.isEmpty())
        return folder;
    // Example: a binary in /usr/bin gives /usr/share/tolvane when that folder exists. A binary in
    // build/bin with no build/share/tolvane falls through to build/bin itself.
    const QString installed = QDir::cleanPath(QDir(binaryFolder).filePath(QStringLiteral("../share/tolvane")));
    if (QFileInfo(installed).isDir())
        return installed;
    return QDir::cleanPath(QDir(binaryFolder).absolutePath());
}

QString programFolder()
{
    return programFolderFor(QCoreApplication::applicationDirPath());
}

QString userSettingsFolder()
{
    return QDir(xdgFolder("XDG_CONFIG_HOME", ".config")).filePath(QLatin1String(folderName));
}

QString defaultDataFolder()
{
    return QDir(xdgFolder("XDG_DATA_HOME", ".local/share")).filePath(QStringLiteral("Tolvane/Data"));
}

QString windowStateFolder()
{
    return QDir(xdgFolder("XDG_STATE_HOME", ".local/state")).filePath(QLatin1String(folderName));
}

QString systemSettingsFolder()
{
    const QString folder = overridden("TOLVANE_ETC_DIR");
    return folder.isEmpty() ? QStringLiteral("/etc/tolvane") : folder;
}

bool isInsideFolder(const QString& path, const QString& folder)
{
    const QString inner = QDir::cleanPath(QDir(path).absolutePath());
    const QString outer = QDir::cleanPath(QDir(folder).absolutePath());
    // The '/' appended before the prefix test keeps /data/books2 from counting as inside
    // /data/books. A folder that already ends in '/', such as the root, is used as it is.
    return inner == outer || inner.startsWith(outer.endsWith(u'/') ? outer : outer + u'/');
}

} // namespace sys

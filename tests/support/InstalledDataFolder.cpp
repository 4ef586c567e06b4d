#include "InstalledDataFolder.h"

#include "data/EZDataInstall.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace testsupport {

QString installedDataTemplate()
{
    static QTemporaryDir folder;
    static bool installed = false;
    if (!installed) {
        data::TEZDataInstall install;
        install.DatabasePath = folder.path() + QLatin1Char('/');
        install.DefinitionFile = QStringLiteral(TOLVANE_SOURCE_DIR "/programfolder/Createdb.txt");
        install.showProgress = false;
        if (!install.Install())
            throw std::runtime_error("Createdb.txt not found");
        installed = true;
    }
    return folder.path();
}

bool copyInstalledData(const QString &folder)
{
    const QString file = db::Database::dataFileName();
    return QFile::copy(QDir(installedDataTemplate()).filePath(file), QDir(folder).filePath(file));
}

} // namespace testsupport

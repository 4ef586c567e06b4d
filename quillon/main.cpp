// Quillon: the designer program of the older print formats, started by Tolvane's report-designer
// command with the language tag and the data folder.
#include "platform/sys/PrivateProfile.h"
#include "quillon/QuillonMain.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString configFolder = QFileInfo(sys::PrivateProfile::locate(QStringLiteral("ONDREL2.INI"))).absolutePath();
    return runQuillon(QApplication::arguments().mid(1), QApplication::applicationDirPath(), configFolder);
}

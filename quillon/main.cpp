// Quillon: the designer program of the older print formats, started by Tolvane's report-designer
// command with the language tag and the data folder.
//   quillon [--help] [--version] <English|BIG5|GB> <datafolder>
#include "platform/sys/CommandLine.h"
#include "platform/sys/PrivateProfile.h"
#include "platform/sys/ProgramPlaces.h"
#include "platform/ui/WindowPlaces.h"
#include "quillon/QuillonMain.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Quillon"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TOLVANE_VERSION));
    // The application is created before parsing so app->arguments() is available.
    const auto app = sys::makeApplication<QApplication>(argc, argv);
    sys::CommandLine commandLine(QStringLiteral("Quillon: the designer of Tolvane's older print formats."));
    commandLine.addPositional(QStringLiteral("language"), QStringLiteral("English, BIG5 or GB."), QStringLiteral("<language>"));
    commandLine.addPositional(QStringLiteral("datafolder"), QStringLiteral("The folder of the books."), QStringLiteral("<datafolder>"));
    // A returned status, such as for --help or --version, ends the program with that status;
    // otherwise runQuillon gets the two positionals.
    if (const std::optional<int> status = commandLine.process(app->arguments(), 2, 2, 2))
        return *status;

    QGuiApplication::setDesktopFileName(QStringLiteral("tolvane"));
    const QString programFolder = sys::programFolder();
    // The theme's "tolvane" icon is preferred, with tolvane.png in the program folder as fallback.
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("tolvane"), QIcon(QDir(programFolder).filePath(QStringLiteral("tolvane.png")))));
    const ui::WindowPlaceWatch windowPlaces;
    // The config folder is the folder where ONDREL2.INI is located; runQuillon loads translations
    // from it and from the program folder.
    const QString configFolder = QFileInfo(sys::PrivateProfile::locate(QStringLiteral("ONDREL2.INI"))).absolutePath();
    return runQuillon(commandLine.positional(), programFolder, configFolder);
}

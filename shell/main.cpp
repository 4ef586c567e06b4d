// Program main of Tolvane: the command line, the splash window, the data module, the main window with its
// logon dialog, then the message loop. The main window's first showing runs the start-up sequence.
//   tolvane [--help] [--version] [datafolder]
#include "platform/lang/Translator.h"
#include "platform/sys/CommandLine.h"
#include "platform/sys/PrivateProfile.h"
#include "platform/sys/ProgramPlaces.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/FocusMarkStyle.h"
#include "platform/ui/WindowPlaces.h"
#include "shell/ProgramSetup.h"
#include "shell/TSplashForm.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>

#include <cstdio>

// Program main for Tolvane: from the command line through the splash window and the data module to
// the main window and the message loop.
int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("Tolvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TOLVANE_VERSION));
    const auto app = sys::makeApplication<QApplication>(argc, argv);
    sys::CommandLine commandLine(QStringLiteral("Tolvane: the trading accounts of a small firm."));
    commandLine.addPositional(QStringLiteral("datafolder"),
                              QStringLiteral("The folder of the books. Default: Folder in section [Data] of Tolvane.ini, "
                                             "else ~/.local/share/Tolvane/Data."),
                              QStringLiteral("[datafolder]"));
    // A returned status ends the program at once with that status, before any style, icon or
    // window is set up; an empty optional lets the start go on.
    if (const std::optional<int> status = commandLine.process(app->arguments(), 0, 1)) return *status;

    ui::installFocusMarkStyle();
    QGuiApplication::setDesktopFileName(QStringLiteral("tolvane"));
    const QString programFolder = sys::programFolder();
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("tolvane"), QIcon(QDir(programFolder).filePath(QStringLiteral("tolvane.png")))));
    // windowPlaces lives until main returns, so it spans every window shown during the message
    // loop.
    ui::WindowPlaceWatch windowPlaces;

    ui::BusyCursor::instance().load(programFolder);
    // The configuration folder is wherever the located ONDREL2.INI lies; each problem the
    // translator reports is written to standard error, and the start goes on regardless.
    const QString configFolder = QFileInfo(sys::PrivateProfile::locate(QStringLiteral("ONDREL2.INI"))).absolutePath();
    for (const QString& problem : lang::translator().load(programFolder, configFolder))
        std::fprintf(stderr, "tolvane: %s\n", problem.toLocal8Bit().constData());

    auto splash = std::make_unique<TSplashForm>(programFolder);
    splash->show();
    // Handling pending events lets the splash paint before the blocking work of opening the
    // program tables begins.
    QApplication::processEvents();

    ProgramSetup setup(programFolder, commandLine.positional());
    // On failure the program ends with status 1; the splash is destroyed by its unique_ptr on the
    // way out.
    if (!setup.openProgramTables()) return 1;
    TMainForm mainForm(setup.context());
    // The splash is dropped only once the main window is built, so something stays on screen
    // through that construction.
    splash.reset();
    mainForm.showMaximized();
    return QApplication::exec();
}

// Program main of Tolvane: the splash window, the data module, the main window with its logon dialog,
// then the message loop. The main window's first showing runs the start-up sequence.
#include "platform/lang/Translator.h"
#include "platform/sys/PrivateProfile.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/FocusMarkStyle.h"
#include "shell/ProgramSetup.h"
#include "shell/TSplashForm.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ui::installFocusMarkStyle();
    QApplication::setApplicationName(QStringLiteral("Tolvane"));
    QApplication::setApplicationVersion(QStringLiteral(TOLVANE_VERSION));
    const QString programFolder = QCoreApplication::applicationDirPath();

    ui::BusyCursor::instance().load(programFolder);
    const QString configFolder = QFileInfo(sys::PrivateProfile::locate(QStringLiteral("ONDREL2.INI"))).absolutePath();
    lang::translator().load(programFolder, configFolder);

    auto splash = std::make_unique<TSplashForm>(programFolder);
    splash->show();
    QApplication::processEvents();

    ProgramSetup setup(programFolder, app.arguments().mid(1));
    setup.openProgramTables();
    TMainForm mainForm(setup.context());
    splash.reset();
    mainForm.showMaximized();
    return app.exec();
}

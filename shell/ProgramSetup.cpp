/*
 * Builds the data module, rights checks, settings access and main-window context that the program
 * main needs before the main window exists. The constructor points the global dmMasterData at the
 * owned module and routes every settings read and write through Profile1. context() hands out
 * pointers into these members and closures over this object, so the ProgramSetup must outlive the
 * context it returns.
 */
#include "shell/ProgramSetup.h"

#include "data/DataUpgrade.h"
#include "platform/ui/MessageService.h"
#include "shell/InstallProgressWindow.h"
#include "shell/InstallationSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <optional>

ProgramSetup::ProgramSetup(const QString& programFolder, const QStringList& arguments)
    : programFolder_(programFolder), arguments_(arguments) {
    dmMasterData = &dataModule;
    dataModule.messages = &dataModuleMessages;
    rights.attach(dataModule.taUser, dataModule.taFunction, [] { ui::messages().warning(LANG_KEY("NoRight")); });
    Profile1.setFileName(QStringLiteral("ONDREL2.INI"));
    Profile1.setSection(QStringLiteral("START"));
    // Each read and write first moves Profile1 to the given section and entry, so the START
    // section set above holds only until the first call.
    settings.read = [this](const QString& section, const QString& entry) {
        Profile1.setSection(section);
        Profile1.setEntry(entry);
        return Profile1.Text();
    };
    settings.write = [this](const QString& section, const QString& entry, const QString& value) {
        Profile1.setSection(section);
        Profile1.setEntry(entry);
        Profile1.setText(value);
    };
}

ProgramSetup::~ProgramSetup() {
    // Clears the global only while it still points at this module, so a setup that took the global
    // over later is left as it is.
    if (dmMasterData == &dataModule) dmMasterData = nullptr;
}

bool ProgramSetup::openProgramTables() {
    try {
        dataModule.setProgramTablesFile(QDir(programFolder_).filePath(QStringLiteral("programtables.sqlite")));
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tolvane: %s\n", error.what());
        ui::messages().showFixed(ui::MessageKind::Plain, QString::fromStdString(error.what()));
        return false;
    }
}

MainFormContext ProgramSetup::context() {
    MainFormContext context;
    context.programFolder = programFolder_;
    context.binaryFolder = QCoreApplication::applicationDirPath();
    context.arguments = arguments_;
    context.dataModule = &dataModule;
    context.database = &dataModule.dsOndrel;
    context.taUser = &dataModule.taUser;
    context.taFunction = &dataModule.taFunction;
    context.rights = &rights;
    context.settings = &settings;
    context.currencyDataSets = dataModule.dataSets();
    context.dataSetByName = [this](const QString& name) { return dataModule.dataSetByName(name); };
    const QString script = QDir(programFolder_).filePath(QStringLiteral("Createdb.txt"));
    // Each install closure makes a progress window only when showProgress is set and otherwise
    // passes nullptr; the window lives until the closure returns.
    context.upgradeData = [this, script] {
        std::optional<InstallProgressWindow> window;
        if (showProgress) window.emplace(QStringLiteral("Please Wait..."));
        data::upgradeData(dataModule.dsOndrel, script, window ? &*window : nullptr);
    };
    context.addMissingTables = [this, script] {
        std::optional<InstallProgressWindow> window;
        if (showProgress) window.emplace(QStringLiteral("Please Wait..."));
        data::addMissingScriptParts(dataModule.dsOndrel, script, window ? &*window : nullptr);
    };
    context.convertTo291 = [this] {
        std::optional<InstallProgressWindow> window;
        if (showProgress) window.emplace(QStringLiteral("Data Converting, Please wait..."));
        data::copyTotalDiscountToStockJnl(dataModule.dsOndrel, window ? &*window : nullptr);
    };
    const QString folder = programFolder_;
    // Captures a copy of the folder rather than this, so this closure alone does not depend on the
    // setup staying alive.
    context.initialPassword = [folder] { return initialSupervisorPassword(folder); };
    return context;
}

// Everything the program main puts together before the main window exists: the data module with its
// rights checks, the settings file ONDREL2.INI through Profile1, and the main window's context (the
// table install, the 2.91 conversion, the initial supervisor password). Tests build the same set.
#pragma once

#include "data/Profile.h"
#include "data/Rights.h"
#include "data/dmMData.h"
#include "masters/DataModuleMessages.h"
#include "shell/StartSettings.h"
#include "shell/TMainForm.h"

#include <QString>
#include <QStringList>

class ProgramSetup {
public:
    // Sets dmMasterData; `arguments` is the command line without the program.
    ProgramSetup(const QString& programFolder, const QStringList& arguments);
    ~ProgramSetup();
    ProgramSetup(const ProgramSetup&) = delete;
    ProgramSetup& operator=(const ProgramSetup&) = delete;

    // The read-only program-folder tables; false (with the error shown) when they cannot be opened.
    bool openProgramTables();

    MainFormContext context();

    TdmMasterData dataModule;
    DataModuleMessages dataModuleMessages;   // the module's questions and refusals, for the whole run
    Rights rights{dataModule.dsOndrel};
    TProfile Profile1;
    StartSettings settings;
    bool showProgress = true;   // the install and conversion windows

private:
    QString programFolder_;
    QStringList arguments_;
};

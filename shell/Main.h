// The shell's process-wide state: the one main window and the start-up's results. CurrentUserID and
// UseBarCodeReader live with the data module (data/dmMDataGlobals.h), which reads them.
#pragma once

#include <QString>

class TMainForm;

extern TMainForm* MainForm;   // the one main window
extern QString DataFolder;    // the data folder of this run, absolute
extern bool NewFormat;        // settings entry "New Format" is Yes: the newer print dialogs only
extern int PeriodCount;       // number of accounting periods (companion program present)

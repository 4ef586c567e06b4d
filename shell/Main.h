// The shell's process-wide state: the one main window and the start-up's results. CurrentUserID,
// UseBarCodeReader and NewFormat live with the data module (data/dmMDataGlobals.h), below their readers.
#pragma once

#include <QString>

class TMainForm;

extern TMainForm* MainForm;   // the one main window
extern QString DataFolder;    // the data folder of this run, absolute
extern int PeriodCount;       // number of accounting periods (companion program present)

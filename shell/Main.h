// The shell's process-wide state: the one main window and the start-up's results. CurrentUserID,
// UseBarCodeReader, NewFormat and PeriodCount live with the data module (data/dmMDataGlobals.h), below their
// readers.
#pragma once

#include "data/dmMDataGlobals.h"

#include <QString>

class TMainForm;

extern TMainForm* MainForm;   // the one main window
extern QString DataFolder;    // the data folder of this run, absolute

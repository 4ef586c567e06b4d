#include "shell/Main.h"

TMainForm* MainForm = nullptr;
QString DataFolder;
int PeriodCount = 0;

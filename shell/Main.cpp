#include "shell/Main.h"

TMainForm* MainForm = nullptr;
QString DataFolder;
bool NewFormat = false;
int PeriodCount = 0;

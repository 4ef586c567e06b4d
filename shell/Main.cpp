/*
 * Defines the shell's globals; MainForm starts null, DataFolder empty.
 */
#include "shell/Main.h"

TMainForm* MainForm = nullptr;
QString DataFolder;

// The entries of the installation settings (Tolvane.ini, sys::InstallationSettings: the system's, the
// user's, then the program folder's file) that the shell reads: the initial password of the user
// SUPERVISOR and the firm's data folder. Read only when needed; a password is never logged or shown.
#pragma once

#include <QString>

QString initialSupervisorPassword(const QString& programFolder);
// Section Data, entry Folder: the data folder of every user of the installation; empty when unset.
QString firmDataFolder(const QString& programFolder);

// Settings of this installation, kept in Tolvane.ini beside the program (not in the user's settings):
// the initial password of the user SUPERVISOR. Read only when it is needed; never logged.
#pragma once

#include <QString>

inline constexpr const char* installationSettingsFile = "Tolvane.ini";

QString initialSupervisorPassword(const QString& programFolder);

// Where Tolvane's files live on a Linux desktop, in one place for the three programs (tolvane, quillon,
// sorvik): the program's own files, the user's settings, the books and the windows' places. Each place
// follows an environment variable first, so that tests and scripts point every one of them at scratch
// folders and never touch the user's own.
//
//   program folder   TOLVANE_PROGRAM_DIR; else ../share/tolvane beside the binary's folder when it
//                    exists (an installed program: /usr/bin/tolvane, /usr/share/tolvane); else the
//                    binary's own folder (a built tree: build/bin)
//   user settings    $XDG_CONFIG_HOME/Tolvane       (default ~/.config/Tolvane)
//   books            $XDG_DATA_HOME/Tolvane/Data    (default ~/.local/share/Tolvane/Data)
//   window places    $XDG_STATE_HOME/Tolvane        (default ~/.local/state/Tolvane)
//   system settings  TOLVANE_ETC_DIR, else /etc/tolvane
#pragma once

#include <QString>

namespace sys {

// The program folder for a binary in `binaryFolder` (the rule above).
QString programFolderFor(const QString& binaryFolder);
// The program folder of the running program (its binary's folder through QCoreApplication).
QString programFolder();

QString userSettingsFolder();
QString defaultDataFolder();
QString windowStateFolder();
QString systemSettingsFolder();

// True when `path` is `folder` or lies inside it (both made absolute and clean; no link is followed).
bool isInsideFolder(const QString& path, const QString& folder);

} // namespace sys

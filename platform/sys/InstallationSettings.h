// The installation settings, Tolvane.ini: the initial supervisor password, the archive password and the
// firm's data folder. Three files may hold them, and each entry is read from the first of these that
// holds it:
//   1. the system's, sys::systemSettingsFolder() (/etc/tolvane: the administrator's, a package's conffile);
//   2. the user's, sys::userSettingsFolder() ($XDG_CONFIG_HOME/Tolvane);
//   3. the program folder's (the shipped defaults; in a built tree build/bin/Tolvane.ini, which a
//      rebuild leaves alone once it stands).
// Read one entry at a time, when it is needed; values are never logged or shown.
#pragma once

#include <QString>
#include <QStringList>

namespace sys {

class InstallationSettings {
public:
    static inline const QString fileName = QStringLiteral("Tolvane.ini");

    explicit InstallationSettings(QString programFolder);

    // The three files, first the one that wins.
    QStringList files() const;

    // The entry from the first file that holds it; empty when none does.
    QString read(const QString& section, const QString& key) const;

    // The file to edit to change the entry: the one it is read from, unless that is the program folder's
    // and cannot be written there (an installed program), when it is the system's.
    QString fileToEdit(const QString& section, const QString& key) const;

private:
    QString holder(const QString& section, const QString& key) const;

    QString programFolder_;
};

} // namespace sys

// The archive password every installation ships with: Backup Data says once a run, while it is still the
// one in force, that anyone can open such backups and names the settings file to set another in. The
// backup runs all the same. The program knows the shipped password only by its SHA-256 digest, taken by
// the build from programfolder/Tolvane.ini; a password is never logged or shown.
#pragma once

#include <QByteArray>
#include <QString>

bool isShippedArchivePassword(const QByteArray& password);

// Before the backup window opens: the warning, the first time in this run that the password in force
// (the installation settings over `programFolder`) is the shipped one.
void warnOfShippedArchivePassword(const QString& programFolder);
// Tests: the next backup may warn again.
void resetShippedArchivePasswordWarning();

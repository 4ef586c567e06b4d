/*
 * Each call opens the installation settings on the given program folder and reads one entry;
 * nothing is kept between calls.
 */
#include "shell/InstallationSettings.h"

#include "platform/sys/InstallationSettings.h"

QString initialSupervisorPassword(const QString& programFolder) {
    return sys::InstallationSettings(programFolder).read(QStringLiteral("Security"), QStringLiteral("InitialPassword"));
}

QString firmDataFolder(const QString& programFolder) {
    return sys::InstallationSettings(programFolder).read(QStringLiteral("Data"), QStringLiteral("Folder"));
}

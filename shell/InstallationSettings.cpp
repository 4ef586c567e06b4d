#include "shell/InstallationSettings.h"

#include "platform/sys/PrivateProfile.h"

#include <QDir>

QString initialSupervisorPassword(const QString& programFolder) {
    const sys::PrivateProfile settings(QDir(programFolder).filePath(QString::fromLatin1(installationSettingsFile)));
    return settings.readString(QStringLiteral("Security"), QStringLiteral("InitialPassword"), QString());
}

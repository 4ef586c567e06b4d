/*
 * Looks up installation entries across three settings files in order of precedence. holder probes
 * each file with a marker default that no stored value can equal, so an entry written empty still
 * counts as held. read takes the value from the first holder, and fileToEdit picks the file a
 * change should go to. Each probe rereads its file, so an edit shows at the next read.
 */
#include "platform/sys/InstallationSettings.h"

#include "platform/sys/PrivateProfile.h"
#include "platform/sys/ProgramPlaces.h"

#include <QDir>
#include <QFileInfo>

namespace sys {

namespace {

// Read back by a marker no value can be: only the file's own line tells "held" from "missing".
const QString missing = QStringLiteral("\n");

} // namespace

InstallationSettings::InstallationSettings(QString programFolder) : programFolder_(std::move(programFolder)) {}

QStringList InstallationSettings::files() const
{
    return {QDir(systemSettingsFolder()).filePath(fileName), QDir(userSettingsFolder()).filePath(fileName),
            QDir(programFolder_).filePath(fileName)};
}

QString InstallationSettings::holder(const QString& section, const QString& key) const
{
    for (const QString& file : files())
        if (PrivateProfile(file).readString(section, key, missing) != missing)
            return file;
    return {};
}

QString InstallationSettings::read(const QString& section, const QString& key) const
{
    const QString file = holder(section, key);
    return file.isEmpty() ? QString() : PrivateProfile(file).readString(section, key, QString());
}

QString InstallationSettings::fileToEdit(const QString& section, const QString& key) const
{
    const QStringList all = files();
    const QString file = holder(section, key);
    if (file.isEmpty())
        return all.front();
    // An unwritable program-folder file sends the edit to the system file, the first in order,
    // whose entry then overrides the shipped one.
    if (file == all.back() && !QFileInfo(file).isWritable())
        return all.front();
    return file;
}

} // namespace sys

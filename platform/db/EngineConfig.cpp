/*
 * Reads and writes the engine configuration as an INI-style private profile. filePath picks the
 * file: the environment override first, else dbengine.ini in the folder of ONDREL2.INI. read
 * starts from the struct's defaults and overlays only values that parse and lie in range. write
 * saves both sections.
 */
#include "platform/db/EngineConfig.h"

#include "platform/sys/PrivateProfile.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace db {

namespace {

// Returns `fallback` when the key is missing, is not a whole number, or lies outside [low, high].
// For example, CacheSize=128 is below minCacheSizeKiB (256), so the default 16384 stays.
int wholeNumberIn(const sys::PrivateProfile& file, const QString& section, const QString& key, int low, int high,
                  int fallback)
{
    bool ok = false;
    const int value = file.readString(section, key, QString()).toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

// Order must match EngineConfig::Journal. read turns a match at index i into Journal(i), and write
// indexes this array by int(journal).
const QString journalNames[] = {QStringLiteral("Auto"), QStringLiteral("WAL"), QStringLiteral("Rollback")};

}  // namespace

QString EngineConfig::filePath()
{
    const QString overridden = qEnvironmentVariable("TOLVANE_DBENGINE_INI");
    if (!overridden.isEmpty())
        return overridden;
    return QFileInfo(sys::PrivateProfile::locate(QStringLiteral("ONDREL2.INI"))).dir().filePath(QStringLiteral("dbengine.ini"));
}

EngineConfig EngineConfig::read(const QString& path)
{
    const sys::PrivateProfile file(path);
    EngineConfig config;
    config.busyTimeoutMs = wholeNumberIn(file, section, busyTimeoutKey, 0, maxBusyTimeoutMs, config.busyTimeoutMs);
    config.cacheSizeKiB = wholeNumberIn(file, section, cacheSizeKey, minCacheSizeKiB, maxCacheSizeKiB, config.cacheSizeKiB);
    config.connectTimeoutSeconds = wholeNumberIn(file, serverSection, connectTimeoutKey, 1, maxConnectTimeoutSeconds,
                                                 config.connectTimeoutSeconds);
    const QString journal = file.readString(section, journalKey, QString()).trimmed();
    // The match is trimmed and ignores case; text matching no name leaves the default Auto.
    for (int i = 0; i < 3; ++i)
        if (journal.compare(journalNames[i], Qt::CaseInsensitive) == 0)
            config.journal = Journal(i);
    return config;
}

void EngineConfig::write(const QString& path) const
{
    sys::PrivateProfile file(path);
    // The Server section is written only after the Engine section succeeded; a failure in either
    // throws with the path in native separators.
    if (!file.writeStrings(section, {{busyTimeoutKey, QString::number(busyTimeoutMs)},
                                     {cacheSizeKey, QString::number(cacheSizeKiB)},
                                     {journalKey, journalNames[int(journal)]}}) ||
        !file.writeStrings(serverSection, {{connectTimeoutKey, QString::number(connectTimeoutSeconds)}}))
        throw std::runtime_error(QStringLiteral("The database engine's configuration could not be saved to %1.")
                                     .arg(QDir::toNativeSeparators(path))
                                     .toStdString());
}

}  // namespace db

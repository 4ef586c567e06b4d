// The database engine's configuration: what every connection is opened with, beside the durability
// settings, which are fixed (synchronous=FULL; WAL, or on a network share a rollback journal). Kept in
// dbengine.ini beside ONDREL2.INI, or in the file TOLVANE_DBENGINE_INI names (tests): section Engine
// for both stores (BusyTimeout) and the data folder's (CacheSize, Journal), section Server for a
// database server's (ConnectTimeout). The second program saves it; a value that is not a whole number
// in its key's range counts as absent, so a damaged file never stops the program opening its data.
#pragma once

#include <QString>

namespace db {

struct EngineConfig {
    int busyTimeoutMs = 3000;   // how long a write waits for another copy's lock before "table locked"
    int cacheSizeKiB = 16384;   // page cache per connection
    // The embedded store's journal: by the folder's file system (a network share gets the rollback
    // journal with exclusive locking, one copy at a time), or forced either way.
    enum class Journal { Auto, WriteAhead, Rollback };
    Journal journal = Journal::Auto;
    // How long a desk waits for the database server to answer before it gives up connecting.
    int connectTimeoutSeconds = 10;

    static inline const QString section = QStringLiteral("Engine");
    static inline const QString busyTimeoutKey = QStringLiteral("BusyTimeout");
    static inline const QString cacheSizeKey = QStringLiteral("CacheSize");
    static inline const QString journalKey = QStringLiteral("Journal");   // "Auto", "WAL" or "Rollback"
    static inline const QString serverSection = QStringLiteral("Server");
    static inline const QString connectTimeoutKey = QStringLiteral("ConnectTimeout");
    static constexpr int maxConnectTimeoutSeconds = 3600;
    static constexpr int maxBusyTimeoutMs = 3600000;
    static constexpr int minCacheSizeKiB = 256;
    static constexpr int maxCacheSizeKiB = 4194304;

    static QString filePath();
    // The defaults overlaid by the file's valid values; a missing file gives the defaults.
    static EngineConfig read(const QString& path);
    // Writes every key with its value, section by section, keeping the file's other lines; the file is
    // replaced whole or not at all. Throws std::runtime_error naming the file when it cannot be written.
    void write(const QString& path) const;

    friend bool operator==(const EngineConfig&, const EngineConfig&) = default;
};

}  // namespace db

// What the benchmarks over a data folder share: a folder on disk (or a database server's empty database)
// installed from the shipped definition script with the data module connected to it, and statements
// prepared on its connection for the SQLite floor they are measured against.
#pragma once

#include "data/EZDataInstall.h"
#include "data/dmMData.h"

#include <QDir>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <stdexcept>

struct BenchDataFolder {
    QTemporaryDir dir;
    TdmMasterData dm;

    // `name` tells the benchmark's folders apart in the current folder; `server`, the address of an empty
    // database, takes the tables instead.
    explicit BenchDataFolder(const char* name, const QString& server = {})
        : dir(QDir::currentPath() + QStringLiteral("/bench-%1-XXXXXX").arg(QLatin1StringView(name)))
    {
        data::TEZDataInstall install;
        install.DatabasePath = server.isEmpty() ? dir.path() + QLatin1Char('/') : server;
        install.DefinitionFile = QStringLiteral(TOLVANE_SOURCE_DIR "/programfolder/Createdb.txt");
        install.showProgress = false;
        install.Install();
        dm.connectDataFolder(server.isEmpty() ? dir.path() : server);
    }
};

inline sqlite3_stmt* prepareRaw(sqlite3* handle, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(handle));
    return statement;
}

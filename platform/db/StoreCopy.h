// Copying every table of one store into another: each table as its catalogue record defines it (an
// autoincrement field as the installer makes one), its indexes, and its rows with their row numbers, so
// that the copy reads as the original in every order and numbers new rows as it would. A backup of a
// server's tables becomes an SQLite file this way, and an archive's SQLite file a server's tables.
//   db::Database snapshot; snapshot.setFile(path, false); snapshot.connect();
//   db::copyTables(server, snapshot);
#pragma once

#include <functional>

namespace db {

class Database;

// Copies the tables of `from`, read in one state of its data, into `to`, which holds none of their
// names, in one transaction of `to` (a savepoint inside one already open): all of them or, raising,
// none. `progress` hears each table's number as it is done (1 to the count).
void copyTables(Database& from, Database& to, const std::function<void(int done, int count)>& progress = {});

}  // namespace db

// The print dialogs' own tables that follow a master record (a document's lines, its customer, the
// salesman, a line's stock item): each set up on the database, its file and key, linked to its master.
#pragma once

#include <initializer_list>

namespace db {
class Database;
class DataSource;
class Table;
}

namespace documents {

struct LinkedTable
{
    db::Table *table;
    const char *file;         // "CLIENT.DB"
    const char *keyFields;    // its index, "ClientCode"
    db::DataSource *master;
    const char *masterFields; // the master's fields that give the key, "ShipTo"
};

void linkTables(db::Database *database, std::initializer_list<LinkedTable> tables);

} // namespace documents

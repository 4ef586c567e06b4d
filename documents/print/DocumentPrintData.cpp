/*
 * Points each listed table at the database, its file and its index fields, and ties it to its
 * master source through the master's key fields.
 */
#include "documents/print/DocumentPrintData.h"

#include "platform/db/Table.h"

#include <initializer_list>

namespace documents {

void linkTables(db::Database *database, std::initializer_list<LinkedTable> tables)
{
    for (const LinkedTable &t : tables) {
        t.table->setDatabase(database);
        t.table->setTableName(QLatin1String(t.file));
        t.table->setIndexFields(QLatin1String(t.keyFields));
        t.table->setMaster(t.master, QLatin1String(t.masterFields));
    }
}

} // namespace documents

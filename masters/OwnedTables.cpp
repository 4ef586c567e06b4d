/*
 * Keeps, in opening order, the tables this object opened itself, and closes them in reverse order,
 * either in close() or in the destructor.
 */
#include "masters/OwnedTables.h"

#include "platform/db/DataSet.h"

#include <algorithm>

OwnedTables::~OwnedTables()
{
    // Closing drops any buffer silently; nothing here may throw out of a destructor.
    for (auto it = opened_.rbegin(); it != opened_.rend(); ++it)
        try {
            (*it)->close();
        } catch (...) {
        }
}

void OwnedTables::open(const std::vector<db::DataSet*>& tables)
{
    for (db::DataSet* table : tables)
        if (!table->active()) {
            table->open();
            opened_.push_back(table);
        }
}

void OwnedTables::close()
{
    std::vector<db::DataSet*> tables;
    // Swapping empties the list first, so a second close() or the destructor finds nothing left; a
    // table that something else has already closed is skipped.
    tables.swap(opened_);
    for (auto it = tables.rbegin(); it != tables.rend(); ++it)
        if ((*it)->active())
            (*it)->close();
}

bool OwnedTables::opened(const db::DataSet* table) const
{
    return std::find(opened_.begin(), opened_.end(), table) != opened_.end();
}

// The data-module tables a window works on: those that are closed when the window opens are opened and
// remembered, and exactly those are closed again when it closes, so tables another window (a document
// that pressed F6, say) had open stay open after it.
#pragma once

#include <vector>

namespace db {
class DataSet;
}

class OwnedTables {
public:
    OwnedTables() = default;
    ~OwnedTables();
    OwnedTables(const OwnedTables&) = delete;
    OwnedTables& operator=(const OwnedTables&) = delete;

    // Opens each table of the list that is closed, remembering it.
    void open(const std::vector<db::DataSet*>& tables);
    // Closes the tables this opened, the last opened first; a second call does nothing.
    void close();
    bool opened(const db::DataSet* table) const;

private:
    std::vector<db::DataSet*> opened_;
};

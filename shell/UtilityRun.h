// The frame every command of the Utilities menu runs in, once its Read right has passed: the sole-user
// test ("MoreUser" when another copy works on the data folder) holds for the whole run; every dataset is
// closed before the utility starts, after refusing ("UnsavedWork") when closing would lose a change a
// window holds; afterwards, also when it failed, the lock is given back and the user and rights tables
// are opened again on the logged-on user, on which the rights checks rely.
#pragma once

#include "platform/ui/BusyCursor.h"

#include <functional>

namespace db {
class Database;
class Table;
}

class UtilityRun {
public:
    UtilityRun(db::Database& database, db::Table& users, db::Table& functions)
        : database_(database), users_(users), functions_(functions) {}

    // False, with its message shown, when another copy of the program is connected or a dataset holds
    // unsaved work: nothing ran.
    bool run(const std::function<void()>& utility);

    // Opens the user and rights tables when closed and puts the user table on CurrentUserID.
    void reopenUserTables();

    // The bulk part of a utility: BulkUpdate set and the busy cursor shown for the scope's lifetime,
    // both undone also when the work throws.
    class BulkWork {
    public:
        BulkWork();
        ~BulkWork();
        BulkWork(const BulkWork&) = delete;
        BulkWork& operator=(const BulkWork&) = delete;

    private:
        ui::CursorScope cursor_;
    };

private:
    db::Database& database_;
    db::Table& users_;
    db::Table& functions_;
};

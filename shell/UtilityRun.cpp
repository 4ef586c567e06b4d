/*
 * The sole-user frame for a utility. run takes the sole-user lock, refuses when a dataset holds
 * unsaved work, closes every dataset and runs the utility. Afterwards it gives the lock back and
 * reopens the user and rights tables, also when the utility throws.
 */
#include "shell/UtilityRun.h"

#include "data/dmMDataGlobals.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/ui/MessageService.h"

bool UtilityRun::run(const std::function<void()>& utility)
{
    if (!database_.trySoleUser()) {
        ui::messages().warning(LANG_KEY("MoreUser"));
        return false;
    }
    if (database_.dataSetWithUnsavedWork()) {
        database_.releaseSoleUser();
        ui::messages().warning(LANG_KEY("UnsavedWork"));
        return false;
    }
    // The guard is created only after both refusals, so a refused run neither releases a lock
    // twice nor reopens tables. Its destructor runs on return and during unwinding alike.
    struct Release {
        UtilityRun* run;
        ~Release()
        {
            if (run->database_.holdsSoleUser())
                run->database_.releaseSoleUser();
            try {
                // A failure here is swallowed, because an exception leaving a destructor during
                // unwinding would end the program.
                run->reopenUserTables();
            } catch (...) {
                // The next rights check reports what is wrong with the user table.
            }
        }
    } release{this};
    database_.closeDataSets();
    utility();
    return true;
}

void UtilityRun::reopenUserTables()
{
    if (!users_.active())
        users_.open();
    if (!functions_.active())
        functions_.open();
    // An empty CurrentUserID, before any logon, leaves the user table where it opened.
    if (!CurrentUserID.isEmpty())
        users_.locate(QStringLiteral("USERID"), {CurrentUserID}, true);
}

// BulkUpdate is a global flag, so nested BulkWork scopes would clear it when the inner one ends.
UtilityRun::BulkWork::BulkWork() : cursor_(ui::crBusy) { BulkUpdate = true; }

UtilityRun::BulkWork::~BulkWork() { BulkUpdate = false; }

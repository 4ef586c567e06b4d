// User administration on an installed data folder: the shipped Function list beside the program, the
// rights events bound to the user tables as the program binds them, and both tables open.
#pragma once

#include "AdminFixture.h"

#include "data/Rights.h"
#include "data/dmMData.h"
#include "platform/ui/MessageService.h"

namespace admintest {

class UserAdminTest : public AdminTest {
protected:
    UserAdminTest()
    {
        dm.setProgramTablesFile(QStringLiteral(TOLVANE_PROGRAM_FOLDER "/programtables.sqlite"));
        rights.attach(dm.taUser, dm.taFunction, [] { ui::messages().warning(LANG_KEY("NoRight")); });
        dm.taUser.open();
        dm.taFunction.open();
    }
    ~UserAdminTest() override { dm.dsOndrel.failWriteStatement(0); }

    // A rights row of a user: the five rights and INV.
    void addRight(const QString& user, int fid, bool inv, bool on = false)
    {
        execute(QStringLiteral("insert into \"NRight\" (\"UserID\", \"FID\", \"Name\", \"Read\", \"New\", \"Edit\", "
                               "\"Delete\", \"Approve\", \"INV\") values (:u, :f, :n, :o, :o, :o, :o, :o, :i)"),
                {{"u", user}, {"f", fid}, {"n", QStringLiteral("Function %1").arg(fid)}, {"o", on}, {"i", inv}});
    }
    QString count(const QString& sql) { return rows(sql).value(0); }

    Rights rights{dm.dsOndrel};
};

}  // namespace admintest

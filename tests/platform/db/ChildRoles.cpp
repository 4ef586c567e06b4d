/*
 * Runs one role of the helper process: it connects a Database to the given data folder, does that
 * role's steps and reports each stage to the parent as one word through say. Where the parent must
 * decide when to go on, the role waits on hear. A finished role returns 0. Any std::exception
 * prints the role and its message to stderr and returns 2, and a role that matches no branch
 * returns 3.
 */
#include "ChildRoles.h"

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Table.h"

#include <QCoreApplication>
#include <cstdio>
#include <string>

namespace dbtest {

namespace {

using testsupport::hear;
using testsupport::say;

// Opens the stock table on this connection and puts it on A001. It throws if that row is absent,
// because the roles that call it all work on that row.
void openStock(db::Database& database, db::Table& t)
{
    t.setDatabase(&database);
    t.setTableName("stock");
    t.open();
    if (!t.findKey({"A001"}))
        throw db::DatabaseError("A001 missing");
}

}  // namespace

int runChild(const char* role, const char* dataFolder)
{
    const std::string r = role;
    try {
        db::Database database;
        database.setPath(QString::fromLocal8Bit(dataFolder));
        database.connect();
        // The number after the 16-character prefix goes to failWriteStatement with
        // WriteFault::Kill, so "write-killed-at-2" passes 2. DONE is said only if commit returns.
        if (r.rfind("write-killed-at-", 0) == 0) {   // two rows and their commit, killed at the Nth point
            database.failWriteStatement(std::stoi(r.substr(16)), db::WriteFault::Kill);
            database.startTransaction();
            database.execute(QStringLiteral("insert into \"stock\" (\"StockCode\") values ('K1')"));
            database.execute(QStringLiteral("insert into \"stock\" (\"StockCode\") values ('K2')"));
            database.commit();
            say("DONE");
            return 0;
        }
        if (r == "hold-connection") {
            say("CONNECTED");
            // Keeps the connection open until the parent sends any line.
            hear();
            return 0;
        }
        if (r == "hold-edit") {   // edit A001 and keep it in Edit until told to post
            db::Table t;
            openStock(database, t);
            t.edit();
            say("EDITING");
            // Any reply other than "post" ends the role with the edit still unposted. After POSTED
            // it waits once more, so the parent can check the row while this process still runs.
            if (hear() == "post") {
                t.field(u"EName").setString("child");
                t.post();
                say("POSTED");
                hear();
            }
            return 0;
        }
        if (r == "try-edit" || r == "try-delete") {   // one attempt to edit or delete A001
            db::Table t;
            openStock(database, t);
            try {
                if (r == "try-edit") {
                    t.edit();
                    t.cancel();
                } else {
                    t.remove();
                }
                say("DONE");
            } catch (const db::DatabaseError& e) {
                // A RecordLocked error is reported as LOCKED and any other DatabaseError as ERROR.
                // Both still return 0.
                say(e.code() == db::DatabaseError::RecordLocked ? "LOCKED" : "ERROR");
            }
            return 0;
        }
        if (r == "cached-minus-3") {   // the posting rules' way: cached view, apply when told
            db::Table search;
            search.addField("StockCode", db::FieldKind::String, 15);
            search.addField("StockOnHand", db::FieldKind::Float).accumulator = true;
            search.addField("SellPrice", db::FieldKind::Currency);
            search.setCachedUpdates(true);
            openStock(database, search);
            search.edit();
            search.field(u"StockOnHand").setFloat(search.field(u"StockOnHand").asFloat() - 3);
            search.field(u"SellPrice").setFloat(9.5);
            search.post();
            say("READY");
            hear();
            // The cached change is written only here, after the parent's go-ahead, so the parent
            // can change the row in between.
            database.applyUpdates({&search});
            say("APPLIED");
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "child %s: %s\n", role, e.what());
        return 2;
    }
    return 3;
}

}  // namespace dbtest

/*
 * Tests the Users logon service against a real NUser table in a temporary store. SetUp lowers the
 * password hash cost so hashing stays quick, then builds an empty table whose columns are the
 * stored fields of the NUser.db record layout. taUser is opened on that table, and the Users
 * object under test reads and writes through it. The tests cover the default SUPERVISOR account,
 * initial passwords that are refused, rewriting a saved user, password changes, and a Password
 * column too narrow to hold a hash.
 */
#include "data/RecordLayouts.h"
#include "data/Users.h"
#include "data/UsersPassword.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Table.h"
#include "tests/support/TestStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class UsersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before any user is saved, because each hash takes the cost in force when it is made;
        // the minimum keeps the tests fast.
        setPasswordHashCost(PasswordHashCost::Minimum);
        ASSERT_TRUE(folder.isValid());
        database.setPath(testsupport::testStore(folder.path()));
        database.connect();
        // A width of 128 gives the Password column room for a full hash; one test later rebuilds
        // the table with a width of 20.
        makeUserTable(128);
    }

    // Builds NUser from the layout's stored fields, with only the Password width replaced, then
    // reopens taUser on it. It closes taUser, clears its fields and drops any existing table
    // first, so a test can call it again to rebuild the table.
    void makeUserTable(int passwordWidth) {
        db::TableDef def;
        def.name = QStringLiteral("NUser");
        for (const data::FieldLayout& field : data::findRecordLayout(u"NUser.db")->fields)
            if (field.stored())
                def.fields.append({QString::fromLatin1(field.name), field.kind,
                                   QLatin1String(field.name) == QLatin1String("Password") ? passwordWidth : field.size,
                                   false});
        // The primary unique index on USERID allows one row per user id, and it is the index that
        // setIndexFields and findKey use.
        def.indexes.append({QString(), QStringLiteral("USERID"), db::IndexDef::Primary | db::IndexDef::Unique});
        taUser.close();
        taUser.clearFields();
        // Dropping first lets a second call replace the table that SetUp made.
        if (database.tableExists(def.name)) database.dropTable(def.name);
        database.createTable(def);
        taUser.setDatabase(&database);
        taUser.setTableName(QStringLiteral("NUser.db"));
        for (const db::FieldDef& field : def.fields) taUser.addField(field.name, field.kind, field.size);
        taUser.setIndexFields(QStringLiteral("USERID"));
        taUser.open();
    }

    QTemporaryDir folder;
    db::Database database;
    db::Table taUser{QStringLiteral("taUser")};
    // users is built on taUser, so it must be declared after taUser, because members are
    // constructed in declaration order.
    Users users{taUser};
};

}  // namespace

TEST_F(UsersTest, DefaultUserIsSupervisorWithAHashedInitialPassword) {
    ASSERT_TRUE(users.isEmpty());
    // The caller gives the initial password. The checks below show that the row stores only a
    // hash, with no copy of the plain text in either case.
    users.CreateDefaultUser(QStringLiteral("LEDGERON"));
    ASSERT_EQ(taUser.recordCount(), 1);
    ASSERT_TRUE(taUser.findKey({QStringLiteral("SUPERVISOR")}));
    EXPECT_TRUE(taUser.field(u"NAME").isNull());
    EXPECT_TRUE(taUser.field(u"CNAME").isNull());
    EXPECT_EQ(taUser.field(u"TYPE").asString(), QStringLiteral("U"));
    EXPECT_TRUE(taUser.field(u"ADMIN").asBoolean());
    EXPECT_EQ(taUser.field(u"ACCESSDATE").asDate(), QDate::currentDate());
    const QString stored = taUser.field(u"Password").asString();
    EXPECT_TRUE(isPasswordHash(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("LEDGERON"), Qt::CaseInsensitive));

    EXPECT_EQ(users.logOn(QStringLiteral("SUPERVISOR"), QStringLiteral("LEDGERON")), Users::Check::Ok);
    EXPECT_EQ(users.logOn(QStringLiteral("SUPERVISOR"), QStringLiteral("LEDGERONX")), Users::Check::WrongPass);
    EXPECT_EQ(users.logOn(QStringLiteral("SUPERVISOR"), QString()), Users::Check::WrongPass);
    // User ids are matched exactly: the lowercase id finds no user, while a wrong or empty
    // password on the right id gives WrongPass.
    EXPECT_EQ(users.logOn(QStringLiteral("supervisor"), QStringLiteral("LEDGERON")), Users::Check::NoUser);
    EXPECT_EQ(users.logOn(QStringLiteral("NOBODY"), QStringLiteral("LEDGERON")), Users::Check::NoUser);
}

// The setting is kept as the logon's capitals-only, 20-character password field can type it.
TEST_F(UsersTest, AnInitialPasswordThatCannotBeTypedIsRefusedOrTakenInCapitals) {
    // Both an empty password and one of 21 characters, one past the 20 the logon field takes,
    // throw before anything is written, as isEmpty then shows.
    EXPECT_THROW(users.CreateDefaultUser(QString()), std::runtime_error);
    EXPECT_THROW(users.CreateDefaultUser(QString(21, QLatin1Char('A'))), std::runtime_error);
    EXPECT_TRUE(users.isEmpty());
    // Lowercase is accepted and kept in capitals, so the capitals typed at logon match it.
    users.CreateDefaultUser(QStringLiteral("ledgeron"));
    EXPECT_EQ(users.logOn(QStringLiteral("SUPERVISOR"), QStringLiteral("LEDGERON")), Users::Check::Ok);
}

TEST_F(UsersTest, SaveUserRewritesAnExistingRow) {
    users.SaveUser(QStringLiteral("CLERK"), QStringLiteral("Ann"), QString(), QStringLiteral("ONE"), false,
                   QStringLiteral("U"));
    users.SaveUser(QStringLiteral("CLERK"), QStringLiteral("Ann Lee"), QString(), QStringLiteral("TWO"), false,
                   QStringLiteral("U"));
    // Saving the same USERID twice rewrites the one row: the count stays at 1, the new name and
    // password apply, and the old password no longer logs on.
    EXPECT_EQ(taUser.recordCount(), 1);
    EXPECT_EQ(users.logOn(QStringLiteral("CLERK"), QStringLiteral("TWO")), Users::Check::Ok);
    EXPECT_EQ(taUser.field(u"NAME").asString(), QStringLiteral("Ann Lee"));
    EXPECT_EQ(users.logOn(QStringLiteral("CLERK"), QStringLiteral("ONE")), Users::Check::WrongPass);
}

TEST_F(UsersTest, PasswordChangeChecksOldThenVerification) {
    users.SaveUser(QStringLiteral("CLERK"), {}, {}, QStringLiteral("OLD"), false, QStringLiteral("U"));
    ASSERT_EQ(users.logOn(QStringLiteral("CLERK"), QStringLiteral("OLD")), Users::Check::Ok);
    // changePassword names no user, so the old password is checked against CLERK, who has just
    // logged on; a wrong old password is reported before the new and verification entries are
    // compared.
    EXPECT_EQ(users.changePassword(QStringLiteral("BAD"), QStringLiteral("NEW"), QStringLiteral("NEW")),
              Users::Check::WrongPass);
    EXPECT_EQ(users.changePassword(QStringLiteral("OLD"), QStringLiteral("NEW"), QStringLiteral("NEX")),
              Users::Check::WrongVer);
    // Neither refused change touched the stored password.
    EXPECT_EQ(users.logOn(QStringLiteral("CLERK"), QStringLiteral("OLD")), Users::Check::Ok);
    // An empty new password is accepted, and logs on with an empty password field.
    EXPECT_EQ(users.changePassword(QStringLiteral("OLD"), QString(), QString()), Users::Check::Ok);
    EXPECT_EQ(users.logOn(QStringLiteral("CLERK"), QString()), Users::Check::Ok);
    // Once the password is changed to empty, the old one is refused.
    EXPECT_EQ(users.logOn(QStringLiteral("CLERK"), QStringLiteral("OLD")), Users::Check::WrongPass);
}

TEST_F(UsersTest, APasswordFieldTooNarrowForTheHashIsAnErrorNotALockOut) {
    makeUserTable(20);
    // A 20-wide Password column cannot hold the hash, so the save must fail with a DatabaseError.
    EXPECT_THROW(users.SaveUser(QStringLiteral("CLERK"), {}, {}, QStringLiteral("A"), false, QStringLiteral("U")),
                 db::DatabaseError);
    EXPECT_TRUE(users.isEmpty());
    // No row is left behind and taUser is back in Browse rather than left in an insert, so the
    // table can still be used.
    EXPECT_EQ(taUser.state(), db::State::Browse);
}

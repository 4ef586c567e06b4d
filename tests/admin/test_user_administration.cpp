// Adding and deleting users and granting a right on every function, without windows: the new user's
// checks in their order, the rights rows copied from the shipped Function list, the password stored as a
// hash the logon accepts, and each operation all or nothing.
#include "UserAdminFixture.h"

#include "data/UserAdministration.h"
#include "data/Users.h"
#include "data/UsersPassword.h"
#include "platform/db/DatabaseError.h"

#include <QFile>

namespace {

using admintest::UserAdminTest;
using Check = UserAdministration::Check;

// The tests call UserAdministration directly on the fixture's data module. checkNewUser returns
// one Check for a name and two passwords. addUser writes the user row and copies the shipped
// Function list into NRight. deleteCurrentUser and checkDelete act on the current row of
// dm.taUser, and setOnEveryFunction acts on the current user's rows. failWriteStatement(n) makes
// the nth write throw db::DatabaseError, which shows that each operation leaves nothing half done.
// rows and count read what was stored.
TEST_F(UserAdminTest, NewUserChecksComeInTheirOrder)
{
    struct Case {
        const char* name;
        const char* password;
        const char* verify;
        Check expected;
    };
    // Each case expects the first check that fails: InputUser before the passwords are compared,
    // and UsedBy before WrongVer.
    const Case cases[] = {
        {"", "A", "B", Check::InputUser},   // the name first, whatever the passwords
        {"   ", "A", "A", Check::InputUser},   // blanks are no name
        {"CLERK", "A", "B", Check::UsedBy},
        {"clerk", "A", "A", Check::Ok},     // ids are matched exactly
        {"ANN", "A", "B", Check::WrongVer},
        {"ANN", "", "", Check::Ok},
    };
    UserAdministration users(dm);
    for (const Case& c : cases)
        EXPECT_EQ(users.checkNewUser(QString::fromLatin1(c.name), QString::fromLatin1(c.password),
                                     QString::fromLatin1(c.verify)),
                  c.expected)
            << c.name << "/" << c.password << "/" << c.verify;
}

TEST_F(UserAdminTest, ANewUserGetsEveryShippedFunctionWithoutARightAndAHashedPassword)
{
    // Counts the shipped functions and closes the list again, so the check after the loop shows
    // that addUser closes it too.
    dm.taEFunction.open();
    const int functions = dm.taEFunction.recordCount();
    dm.taEFunction.close();
    ASSERT_GT(functions, 50);

    UserAdministration users(dm);
    // Two passes: ANN with a password and BOB with an empty one; both must be stored as hashes
    // that the logon accepts.
    for (const QString& password : {QStringLiteral("SECRET"), QString()}) {
        const QString user = password.isEmpty() ? QStringLiteral("BOB") : QStringLiteral("ANN");
        SCOPED_TRACE(user.toStdString());
        users.addUser(user, password);
        EXPECT_EQ(dm.taUser.field(u"USERID").asString(), user) << "the new user is the current row";
        EXPECT_EQ(dm.taFunction.recordCount(), functions) << "the grid shows his functions";
        // With N functions the result is "N N 0": one row per function, no FID twice, and not one
        // flag set.
        EXPECT_EQ(rows(QStringLiteral("select count(*), count(distinct \"FID\"), sum(\"Read\" or \"New\" or \"Edit\" "
                                      "or \"Delete\" or \"Approve\" or \"O1\" or \"O2\" or \"O3\") from \"NRight\" "
                                      "where \"UserID\" = :u")
                           .replace(QStringLiteral(":u"), QLatin1Char('\'') + user + QLatin1Char('\''))),
                  QStringList{QStringLiteral("%1 %1 0").arg(functions)});

        const QString stored = rows(QStringLiteral("select \"Password\" from \"NUser\" where \"USERID\" = '%1'").arg(user)).value(0);
        EXPECT_TRUE(isPasswordHash(stored));
        if (!password.isEmpty()) {
            EXPECT_FALSE(stored.contains(password));
        }
        EXPECT_EQ(count(QStringLiteral("select \"TYPE\" from \"NUser\" where \"USERID\" = '%1'").arg(user)), QStringLiteral("U"));
        EXPECT_EQ(Users(dm.taUser).logOn(user, password), Users::Check::Ok);
        EXPECT_EQ(Users(dm.taUser).logOn(user, QStringLiteral("WRONG")), Users::Check::WrongPass);
    }
    // The names are copied as stored in both Chinese forms, together with the function's type E.
    EXPECT_EQ(count(QStringLiteral("select \"CName\" || '/' || \"GName\" || '/' || \"Type\" from \"NRight\" "
                                   "where \"UserID\" = 'ANN' and \"FID\" = 11000")),
              QStringLiteral("銷售發票輸入/销售发票输入/E"));
    EXPECT_FALSE(dm.taEFunction.active()) << "the Function list is closed again";
}

// A Function list with a function of another module: every flag and the widest names reach the row.
TEST_F(UserAdminTest, TheCopyTakesEveryFlagAndTheWholeNames)
{
    const QString file = QDir(config.path()).filePath(QStringLiteral("programtables.sqlite"));
    // Copied into the test's config folder and made writable by its owner, so the insert below can
    // change the copy while the shipped file stays as it is.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TOLVANE_PROGRAM_FOLDER "/programtables.sqlite"), file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    // 60 characters: 59 of one wide character and a final Z, so a name cut short anywhere fails
    // the equality checks.
    const QString wide = QString(59, QChar(u'会')) + QLatin1Char('Z');
    {
        // The block closes this connection before dm is pointed at the file.
        db::Database program(QStringLiteral("program"));
        program.setFile(file, false);
        program.connect();
        program.execute(QStringLiteral("insert into \"Function\" (\"FID\", \"Name\", \"CName\", \"GName\", \"Type\", "
                                       "\"GL\", \"INV\", \"ORQ\", \"RS\", \"HR\", \"Ship\", \"SGL\") "
                                       "values (99000, :n, :n, :n, 'R', 1, 0, 1, 0, 1, 1, 0)"),
                        {{"n", wide}});
    }
    dm.setProgramTablesFile(file);

    UserAdministration(dm).addUser(QStringLiteral("ANN"), QStringLiteral("X"));
    // The flags come back as True or False, and each of the three name comparisons gives 1, so
    // every flag and the whole of each name arrived.
    EXPECT_EQ(rows(QStringLiteral("select \"GL\", \"INV\", \"ORQ\", \"RS\", \"HR\", \"SHIP\", \"SGL\", \"Type\", "
                                  "\"Name\" = :w, \"CName\" = :w, \"GName\" = :w from \"NRight\" "
                                  "where \"UserID\" = 'ANN' and \"FID\" = 99000")
                       .replace(QStringLiteral(":w"), QLatin1Char('\'') + wide + QLatin1Char('\''))),
              QStringList{QStringLiteral("True False True False True True False R 1 1 1")});
    // The count of rows with INV = 1 equals the rows shown, so the new function, whose INV is 0,
    // is not among them.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from \"NRight\" where \"UserID\" = 'ANN' and \"INV\" = 1")),
              QStringList{QString::number(dm.taFunction.recordCount())}) << "the other module's row stays hidden";
}

TEST_F(UserAdminTest, AFailedCopyLeavesNoUserAndNoRightsRow)
{
    dm.taUser.locate(QStringLiteral("USERID"), {QStringLiteral("CLERK")});
    // The tenth write fails after the user row and some rights rows are already written; all of
    // them must be gone afterwards.
    dm.dsOndrel.failWriteStatement(10);   // the user row and some rights rows are written first
    EXPECT_THROW(UserAdministration(dm).addUser(QStringLiteral("ANN"), QStringLiteral("X")), db::DatabaseError);
    dm.dsOndrel.failWriteStatement(0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from \"NUser\" where \"USERID\" = 'ANN'")), QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from \"NRight\" where \"UserID\" = 'ANN'")), QStringLiteral("0"));
    EXPECT_EQ(dm.taUser.field(u"USERID").asString(), QStringLiteral("CLERK")) << "the user shown before";
    EXPECT_EQ(dm.taFunction.state(), db::State::Browse);
    // The data sets are back where they were: CLERK current, the function table browsing, and Name
    // read-only.
    EXPECT_TRUE(dm.taFunction.field(u"Name").readOnly) << "the names are read-only again";

    UserAdministration(dm).addUser(QStringLiteral("ANN"), QStringLiteral("X"));
    EXPECT_EQ(dm.taUser.field(u"USERID").asString(), QStringLiteral("ANN")) << "a retry works";
}

TEST_F(UserAdminTest, DeletingAUserTakesAllHisRightsRowsAndKeepsTheFilter)
{
    execute(QStringLiteral("insert into \"NUser\" (\"USERID\") values ('ANN')"));
    for (const QString& user : {QStringLiteral("ANN"), QStringLiteral("CLERK")}) {
        addRight(user, 11000, true);
        addRight(user, 12000, true);
        addRight(user, 90000, false);   // another module's row, hidden
    }
    UserAdministration users(dm);
    dm.taUser.locate(QStringLiteral("USERID"), {QStringLiteral("SUPERVISOR")});
    // SUPERVISOR is both the logged-on user and the supervisor, and CurUser is reported. With
    // CLERK logged on, the same row gives SuperUser, and CLERK's own row gives CurUser.
    EXPECT_EQ(users.checkDelete(), Check::CurUser);
    CurrentUserID = QStringLiteral("CLERK");
    EXPECT_EQ(users.checkDelete(), Check::SuperUser);
    dm.taUser.locate(QStringLiteral("USERID"), {QStringLiteral("CLERK")});
    EXPECT_EQ(users.checkDelete(), Check::CurUser);

    dm.taUser.locate(QStringLiteral("USERID"), {QStringLiteral("ANN")});
    // The second write is the user row, after his rights rows are deleted; the failure restores
    // all three rights rows.
    dm.dsOndrel.failWriteStatement(2);   // the rights rows go, the user row fails
    EXPECT_THROW(users.deleteCurrentUser(), db::DatabaseError);
    dm.dsOndrel.failWriteStatement(0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from \"NRight\" where \"UserID\" = 'ANN'")), QStringLiteral("3"));
    EXPECT_EQ(dm.taUser.field(u"USERID").asString(), QStringLiteral("ANN"));

    ASSERT_EQ(users.checkDelete(), Check::Ok);
    users.deleteCurrentUser();
    EXPECT_EQ(count(QStringLiteral("select count(*) from \"NUser\" where \"USERID\" = 'ANN'")), QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from \"NRight\" where \"UserID\" = 'ANN'")), QStringLiteral("0"));
    // Only CLERK's three rows remain, and of them the two shown count as his functions.
    EXPECT_EQ(count(QStringLiteral("select count(*) from \"NRight\"")), QStringLiteral("3"));
    dm.taUser.locate(QStringLiteral("USERID"), {QStringLiteral("CLERK")});
    EXPECT_EQ(dm.taFunction.recordCount(), 2) << "the hidden row of the next user stays hidden";
}

TEST_F(UserAdminTest, ARightSetOnEveryFunctionOfTheUserOnly)
{
    for (int fid : {11000, 12000, 13000})
        addRight(QStringLiteral("CLERK"), fid, true);
    addRight(QStringLiteral("CLERK"), 90000, false, true);   // hidden, Read on
    addRight(QStringLiteral("SUPERVISOR"), 11000, true);
    dm.taUser.locate(QStringLiteral("USERID"), {QStringLiteral("CLERK")});
    // The function table stands on 12000 before the call and must stand there again afterwards.
    dm.taFunction.findKey({QStringLiteral("CLERK"), 12000});

    UserAdministration users(dm);
    users.setOnEveryFunction(QStringLiteral("Read"), true);
    // CLERK's rows all have Read; his New and SUPERVISOR's row are left as they were.
    EXPECT_EQ(rows(QStringLiteral("select \"UserID\", \"FID\", \"Read\", \"New\" from \"NRight\" order by 1, 2")),
              (QStringList{"CLERK 11000 True False", "CLERK 12000 True False", "CLERK 13000 True False", "CLERK 90000 True True",
                           "SUPERVISOR 11000 False False"}));
    EXPECT_EQ(dm.taFunction.field(u"FID").asInteger(), 12000) << "back on the row it stood on";
    users.setOnEveryFunction(QStringLiteral("Read"), false);
    // Clearing Read leaves 90000 True: the hidden row was not written either time.
    EXPECT_EQ(rows(QStringLiteral("select \"FID\", \"Read\" from \"NRight\" where \"UserID\" = 'CLERK' order by 1")),
              (QStringList{"11000 False", "12000 False", "13000 False", "90000 True"})) << "the hidden row is left alone";

    // The second write fails, so no Approve is stored, and the function rows are read again to
    // match what is stored.
    dm.dsOndrel.failWriteStatement(2);
    EXPECT_THROW(users.setOnEveryFunction(QStringLiteral("Approve"), true), db::DatabaseError);
    dm.dsOndrel.failWriteStatement(0);
    EXPECT_EQ(count(QStringLiteral("select sum(\"Approve\") from \"NRight\" where \"UserID\" = 'CLERK'")), QStringLiteral("1"))
        << "only the hidden row's own Approve";
    EXPECT_FALSE(dm.taFunction.field(u"Approve").asBoolean()) << "the rows show what is stored";
    EXPECT_THROW(users.setOnEveryFunction(QStringLiteral("O1"), true), db::DatabaseError);
}

TEST_F(UserAdminTest, WithoutTheEditRightNothingIsSet)
{
    addRight(QStringLiteral("CLERK"), 11000, true);
    addRight(QStringLiteral("CLERK"), 28100, true);   // Read, New and Delete but no Edit below
    // CLERK may read, add and delete users but not edit them, so setting a right is refused with
    // NoRight, ends in db::Abort, and writes no row.
    execute(QStringLiteral("update \"NRight\" set \"Read\" = 1, \"New\" = 1, \"Delete\" = 1 where \"FID\" = 28100"));
    CurrentUserID = QStringLiteral("CLERK");
    dm.taUser.locate(QStringLiteral("USERID"), {QStringLiteral("CLERK")});
    const QStringList before = rows(QStringLiteral("select * from \"NRight\" order by \"FID\""));
    messages.expect(QStringLiteral("NoRight"));
    EXPECT_THROW(UserAdministration(dm).setOnEveryFunction(QStringLiteral("Edit"), true), db::Abort);
    EXPECT_EQ(rows(QStringLiteral("select * from \"NRight\" order by \"FID\"")), before);
    EXPECT_EQ(dm.taFunction.state(), db::State::Browse);
}

}  // namespace

#include "ShellFixture.h"

#include "OtherCopy.h"
#include "shell/StartUp.h"
#include "shell/TMainForm.h"

TEST_F(ShellTest, CheckUserAnswersMoreUserWhileAnotherCopyIsConnected) {
    prepareDataFolder(dataStore(), QStringLiteral("2.91"));
    ProgramSetup& s = makeSetup({dataStore()});
    TMainForm form(s.context());
    expectLogon(QStringLiteral("SUPERVISOR"), kTestPassword);
    ASSERT_TRUE(form.FormShow());

    OtherCopy other(dataStore());
    messages.expect(QStringLiteral("MoreUser"));
    EXPECT_FALSE(form.CheckUser());
    // Every utility is refused before it opens; the report designer is not a utility.
    messages.expect(QStringLiteral("MoreUser"));
    form.openFunction(*findMenuCommand(u"BackupData1"));
    other.exit();

    EXPECT_TRUE(form.CheckUser());
    form.releaseSoleUser();
    // The lock is held while the utility's window is open, and given back after it.
    modals.expect(QStringLiteral("fmBackup"),
                  [&s](QDialog&) { EXPECT_TRUE(s.dataModule.dsOndrel.holdsSoleUser()); });
    form.openFunction(*findMenuCommand(u"BackupData1"));
    EXPECT_FALSE(s.dataModule.dsOndrel.holdsSoleUser());
    EXPECT_TRUE(s.dataModule.taUser.active());
}

TEST_F(ShellTest, StartUpUpgradeRefusesWhileAnotherCopyIsConnected) {
    prepareDataFolder(dataStore(), QStringLiteral("2.90"));
    OtherCopy other(dataStore());
    ProgramSetup& s = makeSetup({dataStore()});
    TMainForm form(s.context());
    messages.expect(QStringLiteral("MoreUser"));
    EXPECT_FALSE(form.FormShow());
    other.exit();
    db::Database database;
    database.setPath(dataStore());
    database.connect();
    EXPECT_EQ(data::readDataVersion(database), QStringLiteral("2.90"));
}

TEST_F(ShellTest, UtilityRefusesWhileAWindowHoldsUnsavedWork) {
    prepareDataFolder(dataFolder(), QStringLiteral("2.91"));
    ProgramSetup& s = makeSetup({dataFolder()});
    TMainForm form(s.context());
    expectLogon(QStringLiteral("SUPERVISOR"), kTestPassword);
    ASSERT_TRUE(form.FormShow());

    db::Table& clients = s.dataModule.taClient;
    clients.open();
    clients.append();
    clients.field(u"ClientCode").setString(QStringLiteral("C1"));
    messages.expect(QStringLiteral("UnsavedWork"));
    form.openFunction(*findMenuCommand(u"BackupData1"));
    // Nothing was closed and nothing lost; the lock went back.
    EXPECT_EQ(clients.state(), db::State::Insert);
    EXPECT_EQ(clients.field(u"ClientCode").asString(), QStringLiteral("C1"));
    EXPECT_FALSE(s.dataModule.dsOndrel.holdsSoleUser());

    clients.cancel();
    modals.expect(QStringLiteral("fmBackup"), [](QDialog&) {});
    form.openFunction(*findMenuCommand(u"BackupData1"));
    EXPECT_FALSE(clients.active());
}

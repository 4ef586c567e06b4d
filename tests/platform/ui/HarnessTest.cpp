/*
 * Checks the installed-data harness: the program folder holds the shipped files and the data
 * folder holds tables built from the definition file. It also checks that a second connection's
 * edit on the same client row blocks the bound edit's auto-edit. The lock error reaches the error
 * collector, the text and state stay unchanged, and once that edit is cancelled the same keystroke
 * goes through.
 */
#include "InstalledDataTest.h"

#include "platform/db/DataSource.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Table.h"
#include "platform/ui/DBEdit.h"

#include <QTest>

namespace {

class HarnessTest : public uitest::InstalledDataTest {};

// The installed folder holds the real tables; the second connection is another copy of the program,
// whose record lock the window's edit meets.
TEST_F(HarnessTest, InstalledTablesAndAnotherUserOnTheSameFolder)
{
    EXPECT_TRUE(QFile::exists(QDir(programFolder()).filePath(QStringLiteral("dog.ani"))));
    ASSERT_TRUE(database().tableExists(QStringLiteral("client")));
    database().execute(QStringLiteral("INSERT INTO \"client\" (\"ClientCode\", \"EName\") VALUES ('A0001', 'First')"));

    // The second connection puts the client table into edit on its own, so the row lock it holds
    // is what taClient's auto-edit runs into below.
    auto other = anotherUser();
    db::Table theirs;
    theirs.setDatabase(other.get());
    theirs.setTableName(QStringLiteral("client.db"));
    theirs.open();
    theirs.edit();

    db::Table taClient(QStringLiteral("taClient"));
    taClient.setDatabase(&database());
    taClient.setTableName(QStringLiteral("client.db"));
    taClient.open();
    db::DataSource dsClient(&taClient);
    dsClient.setAutoEdit(true);
    ui::DBEdit name;
    name.bind(&dsClient, QStringLiteral("EName"));
    showActive(name);
    // AutoEdit makes this keystroke try to start an edit; the held lock refuses it, so the x is
    // dropped and the table stays in Browse.
    QTest::keyClicks(&name, QStringLiteral("x"));
    ASSERT_EQ(errors.errors.size(), 1u) << "the lock reaches the exception handler, not the event loop";
    EXPECT_EQ(name.text(), QStringLiteral("First"));
    EXPECT_EQ(taClient.state(), db::State::Browse);

    // Cancelling their edit releases the lock, so the same key now starts taClient's edit and the
    // text becomes Firstx.
    theirs.cancel();
    QTest::keyClicks(&name, QStringLiteral("x"));
    EXPECT_EQ(taClient.state(), db::State::Edit);
    EXPECT_EQ(name.text(), QStringLiteral("Firstx"));
}

} // namespace

// The customers' last-price window: the grid follows the chosen customer, and adding, changing and
// deleting rows need the New, Edit and Delete rights on its FID (SUPERVISOR passes).
#include "PriceDialogsFixture.h"

#include "masters/TfmStockPrice.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/DBLookupDialogCombo.h"

#include <QLineEdit>
#include <QTest>

// Adds a helper that writes one user's rights on the last-price window's FID.
class LastPriceWindowTest : public PriceDialogsTest {
protected:
    // Inserts user ANN and one rights row on FID 28010 with INV and Read set, and New, Edit and
    // Delete taken from the three flags as bound parameters.
    void grant(bool newRight, bool editRight, bool deleteRight)
    {
        run("insert into \"NUser\" (\"USERID\") values ('ANN')");
        run("insert into \"NRight\" (\"UserID\", \"FID\", \"INV\", \"Read\", \"New\", \"Edit\", \"Delete\") "
            "values ('ANN', 28010, 1, 1, :n, :e, :d)",
            {{"n", newRight}, {"e", editRight}, {"d", deleteRight}});
    }
};

TEST_F(LastPriceWindowTest, EditRightWithoutNewOrDeleteChangesPricesOnly)
{
    grant(false, true, false);
    TfmStockPrice window(*dm);
    window.chooseClient(QStringLiteral("C1"));
    // Choosing C1 leaves only that customer's one seeded row in the grid.
    ASSERT_EQ(window.taLastPrice.recordCount(), 1);
    EXPECT_EQ(window.taLastPrice.field(u"StockName").asString(), QStringLiteral("Pens"));

    // The refusal message is expected before the call that shows it; the append throws Abort and
    // leaves the table in Browse with no half-made row.
    messages.expect(QStringLiteral("NoRight"));
    EXPECT_THROW(window.taLastPrice.append(), db::Abort);
    EXPECT_EQ(window.taLastPrice.state(), db::State::Browse);

    window.taLastPrice.edit();
    window.taLastPrice.field(u"UnitPrice").setFloat(8.5);
    window.taLastPrice.post();
    // The changed price is stored, so the Edit right alone is enough to post a change.
    EXPECT_EQ(value("select \"UnitPrice\" from \"lastpric\""), QStringLiteral("8.5"));

    messages.expect(QStringLiteral("NoRight"));
    // A refused delete leaves the one row stored.
    EXPECT_THROW(window.taLastPrice.remove(), db::Abort);
    EXPECT_EQ(value("select count(*) from \"lastpric\""), QStringLiteral("1"));
}

TEST_F(LastPriceWindowTest, WithoutEditRightNothingChanges)
{
    // New and Delete are granted but Edit is not.
    grant(true, false, true);
    TfmStockPrice window(*dm);
    window.chooseClient(QStringLiteral("C1"));
    messages.expect(QStringLiteral("NoRight"));
    EXPECT_THROW(window.taLastPrice.edit(), db::Abort);
    EXPECT_EQ(window.taLastPrice.state(), db::State::Browse);
    // Delete still works without the Edit right: the only row goes and the count drops to 0.
    window.taLastPrice.remove();
    EXPECT_EQ(value("select count(*) from \"lastpric\""), QStringLiteral("0"));
}

TEST_F(LastPriceWindowTest, AnotherCustomerShowsItsRowsAndANewRowTakesItsCode)
{
    // SUPERVISOR passes every rights check without a rights row of its own.
    CurrentUserID = QStringLiteral("SUPERVISOR");
    TfmStockPrice window(*dm);
    window.chooseClient(QStringLiteral("C2"));
    EXPECT_EQ(window.taLastPrice.recordCount(), 0);
    // A new row takes the chosen customer's code and today's date, so only the stock code and a
    // price are set before posting.
    window.taLastPrice.append();
    EXPECT_EQ(window.taLastPrice.field(u"ClientCode").asString(), QStringLiteral("C2"));
    EXPECT_EQ(window.taLastPrice.field(u"Date").asDate(), QDate::currentDate());
    window.taLastPrice.field(u"InventoryCode").setString(QStringLiteral("S1"));
    window.taLastPrice.field(u"LargeUnitPrice").setFloat(95);
    window.taLastPrice.post();
    EXPECT_EQ(value("select count(*) from \"lastpric\" where \"ClientCode\" = 'C2'"), QStringLiteral("1"));
    // Switching back to C1 shows its one row again, without the row just added for C2.
    window.chooseClient(QStringLiteral("C1"));
    EXPECT_EQ(window.taLastPrice.recordCount(), 1);
}

TEST_F(LastPriceWindowTest, ClosingClosesOnlyTheTablesItOpened)
{
    // The stock table is opened before the window is built, so the window must leave it open when
    // it closes.
    dm->taStock.open();
    {
        TfmStockPrice window(*dm);
        EXPECT_TRUE(dm->taClient.active());
    }
    // The customer table, opened by the window, is closed again when it is destroyed, while the
    // stock table stays open.
    EXPECT_FALSE(dm->taClient.active());
    EXPECT_TRUE(dm->taStock.active());
}

TEST_F(LastPriceWindowTest, CodesThatDoNotExistAreRefusedAndNeverStored)
{
    CurrentUserID = QStringLiteral("SUPERVISOR");
    TfmStockPrice window(*dm);
    window.chooseClient(QStringLiteral("C2"));
    window.taLastPrice.append();
    window.taLastPrice.field(u"InventoryCode").setString(QStringLiteral("NOSUCH"));
    // The message key is used as it is spelled here; the post throws Abort.
    messages.expect(QStringLiteral("InvaildStockCode"));
    EXPECT_THROW(window.taLastPrice.post(), db::Abort);
    // After the refusal the row stays in Insert so it can be corrected, and cancelling it stores
    // nothing.
    EXPECT_EQ(window.taLastPrice.state(), db::State::Insert);
    window.taLastPrice.cancel();
    EXPECT_EQ(value("select count(*) from \"lastpric\" where \"ClientCode\" = 'C2'"), QStringLiteral("0"));

    // The window is shown and made active so that focus and key clicks reach the typed-code edit.
    showActive(window);
    QLineEdit* typed = window.wwDBLCDlgClientCode->lineEdit();
    typed->setFocus();
    typed->selectAll();
    QTest::keyClicks(typed, QStringLiteral("NOBODY"));
    QTest::keyClick(typed, Qt::Key_Return);
    // An unknown typed code is reported through the error collector, and the chosen customer stays
    // C2.
    EXPECT_EQ(errors.errors, std::vector<std::string>{"'NOBODY' is not in the list"});
    EXPECT_EQ(dm->taClient.field(u"ClientCode").asString(), QStringLiteral("C2"));
    errors.errors.clear();
    typed->selectAll();
    // The lowercase code c1 still chooses C1 and reports no error.
    QTest::keyClicks(typed, QStringLiteral("c1"));
    QTest::keyClick(typed, Qt::Key_Return);
    EXPECT_TRUE(errors.errors.empty());
    EXPECT_EQ(dm->taClient.field(u"ClientCode").asString(), QStringLiteral("C1")) << "a typed code chooses the customer";
    EXPECT_EQ(window.taLastPrice.recordCount(), 1);
}

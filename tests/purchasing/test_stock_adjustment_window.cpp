// The stock adjustment window: numbers from the counter and their uniqueness, the save checks, the next
// adjustment after a save, Cancel's give-back, the large-quantity field, the reasons in every language,
// Edit and Delete, rights and the tables it opens.
#include "StockAdjustmentWindowTest.h"

#include "platform/db/DatabaseError.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupDialogCombo.h"
#include "platform/ui/LookupDialog.h"
#include "tests/support/child/ChildProcess.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <tuple>

namespace {

using StockAdjustmentWindow = StockAdjustmentWindowTest;

TEST_F(StockAdjustmentWindow, SaveChecksInOrderWithTheirFocus)
{
    setCounter("J0000001");
    TfmStockAdjustment& w = open();
    w.BitBtnAdd->click();
    struct Step {
        const char* message;
        std::function<void()> enter;
        QWidget* focus;
    };
    const Step steps[] = {
        {"InputCode", [] {}, w.wwDBLCDlgStock},
        {"InputReason", [&] { adjustment().field(u"InventoryCode").setString("S1"); }, w.wwDBCBReason},
        {"InputQty", [&] { Q_EMIT w.wwDBCBReason->activated(Sales); }, w.DBEditLargeUnitQty},
        {"InputQty", [&] { adjustment().field(u"InventoryCode").setString("S2"); }, w.DBEditSmallUnitQty},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.message);
        step.enter();
        messages.expect(step.message);
        w.BitBtnSave->click();
        EXPECT_TRUE(step.focus->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == step.focus);
        EXPECT_EQ(adjustment().state(), db::State::Insert);
    }
    EXPECT_EQ(value("select count(*) from \"stockadj\""), "0");
    cancel();
}

TEST_F(StockAdjustmentWindow, AnEmptiedCounterStartsAtJ0000001AndLeavesJ0000002)
{
    setCounter("");
    TfmStockAdjustment& w = open();
    w.BitBtnAdd->click();
    EXPECT_EQ(number(), "J0000001");
    EXPECT_EQ(counter(), "J0000002");
    cancel();
    EXPECT_EQ(counter(), "J0000001");
}

TEST_F(StockAdjustmentWindow, ANumberAlreadyUsedIsSkippedAtAdd)
{
    execute("insert into \"stockadj\" (\"JnlNo\") values ('ST00001'), ('ST00002')");
    TfmStockAdjustment& w = open();
    w.BitBtnAdd->click();
    EXPECT_EQ(number(), "ST00003");
    EXPECT_EQ(counter(), "ST00004");
    cancel();
}

// A typed number of letters at its full length has nothing to raise: Save says it is taken and keeps the
// adjustment for another number (in a copy of the test binary with a time limit, so that a raise without
// end fails).
TEST_F(StockAdjustmentWindow, ANumberThatCannotBeRaisedIsRefusedNotRaisedForEver)
{
    if (!testsupport::inTestChild()) {
        EXPECT_EQ(testsupport::runThisTestInChild(30000), 0);
        return;
    }
    const QString full = QStringLiteral("STOCKTAKINGMARCHLOSS");
    execute("insert into \"stockadj\" (\"JnlNo\") values (:n)", {{"n", full}});
    TfmStockAdjustment& w = open();
    w.BitBtnAdd->click();
    adjustment().field(u"JnlNo").setString(full);
    enter("S1", Purchase, 1, 0);
    messages.expect("UsedBy");
    w.BitBtnSave->click();
    EXPECT_EQ(messages.shown().last().argument, full);
    EXPECT_EQ(adjustment().state(), db::State::Insert);
    EXPECT_EQ(QApplication::focusWidget(), w.DBEditJournalNo);
    EXPECT_EQ(onHand("S1"), 100.0);
    cancel();
    // The counter stands on it: Add says so and stays in browse.
    setCounter(full);
    messages.expect("UsedBy");
    w.BitBtnAdd->click();
    EXPECT_EQ(adjustment().state(), db::State::Browse);
    EXPECT_EQ(counter(), full);
}

// Another copy saves the reserved number before our Save: asked "UsedBy", No moves nothing.
// Issue 65 item 9: the reason gives the direction, shown beside the quantities; a negative quantity
// would move stock against it and is refused at Save, at its field, with nothing moved.
TEST_F(StockAdjustmentWindow, ANegativeQuantityIsRefusedAndTheReasonsDirectionStandsBesideIt)
{
    TfmStockAdjustment& w = open();
    w.BitBtnAdd->click();
    EXPECT_EQ(w.LabelDirection->text(), QString()) << "no reason, no direction";
    enter("S1", Purchase, 0, 2);
    EXPECT_EQ(w.LabelDirection->text(), "in");
    enter("S1", MaterialLoss, 0, 2);
    EXPECT_EQ(w.LabelDirection->text(), "out");
    lang::translator().setLanguage(lang::Language::TraditionalChinese);
    QApplication::processEvents();
    EXPECT_EQ(w.LabelDirection->text(), QStringLiteral("出庫"));
    lang::translator().setLanguage(lang::Language::English);
    QApplication::processEvents();

    for (auto [large, small, field] : {std::tuple{0.0, -2.0, w.DBEditSmallUnitQty}, {-1.0, 2.0, w.DBEditLargeUnitQty}}) {
        SCOPED_TRACE(field->objectName().toStdString());
        enter("S1", MaterialLoss, large, small);
        messages.expect("NegativeQty");
        w.BitBtnSave->click();
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_EQ(adjustment().state(), db::State::Insert);
        EXPECT_EQ(onHand("S1"), 100.0);
        EXPECT_EQ(value("select count(*) from \"stockadj\""), "0");
    }
    enter("S1", MaterialLoss, 0, 2);
    w.BitBtnSave->click();
    EXPECT_EQ(onHand("S1"), 98.0) << "the loss takes stock out";
    cancel();
}

// A negative adjustment stored before the check (it moved stock the wrong way) is still saved as it stands
// and deleted, each undoing what it moved; only typing a negative quantity into it is refused.
TEST_F(StockAdjustmentWindow, AStoredNegativeAdjustmentCanStillBeEditedAndDeleted)
{
    execute("insert into \"stockadj\" (\"JnlNo\", \"JnlDate\", \"InventoryCode\", \"InventoryName\", \"Reason\", "
            "\"LargeQty\", \"SmallQty\", \"Qty\") values ('J0000001', '2026-03-10', 'S1', 'Pens', 'Material Loss', 0, -2, -2)");
    execute("update \"stock\" set \"StockOnHand\" = 102 where \"StockCode\" = 'S1'");
    TfmStockAdjustment& w = open();
    EXPECT_EQ(w.LabelDirection->text(), "out");
    messages.expect("EditRecord", ui::MessageAnswer::Yes);
    w.BitBtnEdit->click();
    adjustment().field(u"Memo").setString("Counted again");
    w.BitBtnSave->click();
    EXPECT_EQ(adjustment().state(), db::State::Browse);
    EXPECT_EQ(onHand("S1"), 102.0);
    EXPECT_EQ(value("select \"Memo\" from \"stockadj\""), "Counted again");

    messages.expect("EditRecord", ui::MessageAnswer::Yes);
    w.BitBtnEdit->click();
    adjustment().field(u"SmallQty").setFloat(-3);
    messages.expect("NegativeQty");
    w.BitBtnSave->click();
    EXPECT_EQ(adjustment().state(), db::State::Edit);
    cancel();

    messages.expect("DeleteRecord", ui::MessageAnswer::Yes);
    w.BitBtnDel->click();
    EXPECT_EQ(onHand("S1"), 100.0);
    EXPECT_EQ(value("select count(*) from \"stockadj\""), "0");
}

// Issue 65 item 10: an adjustment dated before the start date a year end set is refused at Save.
TEST_F(StockAdjustmentWindow, AnAdjustmentDatedInAClosedYearIsRefusedAtSave)
{
    execute("update \"company\" set \"StartDate\" = '2027-01-01'");
    TfmStockAdjustment& w = open();
    w.BitBtnAdd->click();
    enter("S1", Purchase, 0, 2);
    adjustment().field(u"JnlDate").setDate(QDate(2026, 12, 31));
    messages.expect("ClosedYear");
    w.BitBtnSave->click();
    EXPECT_EQ(QApplication::focusWidget(), w.DBEditDate);
    EXPECT_EQ(adjustment().state(), db::State::Insert);
    EXPECT_EQ(onHand("S1"), 100.0);
    adjustment().field(u"JnlDate").setDate(QDate(2027, 1, 1));
    w.BitBtnSave->click();
    EXPECT_EQ(onHand("S1"), 102.0);
    cancel();
}

TEST_F(StockAdjustmentWindow, UsedByAnsweredNoMovesNothing)
{
    TfmStockAdjustment& w = open();
    w.BitBtnAdd->click();
    enter("S1", Purchase, 1, 0);
    anotherUser()->execute("insert into \"stockadj\" (\"JnlNo\") values ('ST00001')");
    messages.expect("UsedBy", ui::MessageAnswer::No);
    w.BitBtnSave->click();
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_EQ(messages.shown().last().text, QStringLiteral("ST00002 is already in use."));
    EXPECT_EQ(adjustment().state(), db::State::Insert);
    EXPECT_EQ(number(), "ST00001");
    EXPECT_EQ(QApplication::focusWidget(), w.DBEditJournalNo);
    EXPECT_EQ(onHand("S1"), 100.0);
    EXPECT_EQ(value("select count(*) from \"stockjnl\""), "0");
    cancel();
}

// The other copy commits the number between our test and our write: our save fails whole, its rows stay;
// the next Save asks and saves under a free number. The counter still holds that number, so the next
// adjustment begun by the save asks again.
TEST_F(StockAdjustmentWindow, AfterAClashTheNextSaveAsksAndTakesAFreeNumber)
{
    TfmStockAdjustment& w = open();
    w.BitBtnAdd->click();
    enter("S1", Purchase, 1, 0);
    db::Handler modulePost = adjustment().beforePost;
    auto other = anotherUser();
    adjustment().beforePost = [&](db::DataSet& ds) {
        other->execute("insert into \"stockadj\" (\"JnlNo\", \"InventoryCode\") values ('ST00001', 'S2')");
        other->execute("insert into \"stockjnl\" (\"BillNo\", \"ItemNo\", \"Reason\", \"InventoryCode\", \"Qty\") "
                       "values ('ST00001', 1, 'Adjustment', 'S2', -3)");
        // Put the module's handler back through a copy: the assignment destroys this closure.
        const db::Handler post = modulePost;
        adjustment().beforePost = post;
        post(ds);
    };
    w.BitBtnSave->click();
    ASSERT_EQ(errors.errors.size(), 1u);
    EXPECT_EQ(adjustment().state(), db::State::Insert);
    EXPECT_EQ(onHand("S1"), 100.0);
    EXPECT_EQ(value("select \"InventoryCode\" || ' ' || \"Qty\" from \"stockjnl\""), "S2 -3.0");

    messages.expect("UsedBy", ui::MessageAnswer::Yes);
    messages.expect("UsedBy", ui::MessageAnswer::Yes);
    w.BitBtnSave->click();
    EXPECT_EQ(onHand("S1"), 112.0);
    EXPECT_EQ(value("select group_concat(\"BillNo\" || ' ' || \"Qty\", ', ') from \"stockjnl\""),
              "ST00001 -3.0, ST00002 12.0");
    EXPECT_EQ(number(), "ST00003") << "on the next adjustment";
    EXPECT_EQ(counter(), "ST00004");
    cancel();
}

// A new adjustment saved: seen at once by another copy, and the window stands on the next number.
TEST_F(StockAdjustmentWindow, AfterANewSaveTheNextNumberWaitsAndCancelGivesItBack)
{
    setCounter("J0000001");
    TfmStockAdjustment& w = open();
    addAndSave("S1", Purchase, 2, 3);
    auto other = anotherUser();
    EXPECT_EQ(testsupport::firstValue(*other, "select \"JnlNo\" || ' ' || \"Qty\" from \"stockadj\""), "J0000001 27.0");
    EXPECT_EQ(testsupport::firstValue(*other, "select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S1'"), "127");
    EXPECT_EQ(adjustment().state(), db::State::Insert);
    EXPECT_EQ(number(), "J0000002");
    EXPECT_EQ(counter(), "J0000003");
    EXPECT_EQ(QApplication::focusWidget(), w.DBEditJournalNo);
    cancel();
    EXPECT_EQ(counter(), "J0000002");
    EXPECT_EQ(adjustment().state(), db::State::Browse);
}

TEST_F(StockAdjustmentWindow, TheLargeQuantityFollowsTheAdjustmentsItem)
{
    execute("insert into \"stockadj\" (\"JnlNo\", \"InventoryCode\", \"Reason\", \"SmallQty\", \"Qty\") "
            "values ('A1', 'S1', 'Sales', 4, 4), ('A2', 'S2', 'Sales', 5, 5)");
    TfmStockAdjustment& w = open();
    adjustment().first();
    EXPECT_TRUE(w.DBEditLargeUnitQty->isEnabled());
    adjustment().next();
    EXPECT_FALSE(w.DBEditLargeUnitQty->isEnabled());

    messages.expect("EditRecord", ui::MessageAnswer::Yes);
    w.BitBtnEdit->click();
    EXPECT_FALSE(w.DBEditLargeUnitQty->isEnabled());
    adjustment().field(u"InventoryCode").setString("S1");
    EXPECT_TRUE(w.DBEditLargeUnitQty->isEnabled());
    EXPECT_EQ(adjustment().field(u"InventoryName").asString(), "Pens");
    adjustment().field(u"LargeQty").setFloat(2);
    adjustment().field(u"InventoryCode").setString("S2");
    EXPECT_EQ(adjustment().field(u"LargeQty").asFloat(), 0.0) << "an item without large units forces 0";
    EXPECT_FALSE(w.DBEditLargeUnitQty->isEnabled());
    w.BitBtnSave->click();
    EXPECT_EQ(onHand("S2"), 50.0) << "the same item, reason and quantity as stored";
}

TEST_F(StockAdjustmentWindow, ReasonsShowInTheLanguageAndAreStoredInEnglish)
{
    TfmStockAdjustment& w = open();
    lang::translator().setLanguage(lang::Language::TraditionalChinese);
    QApplication::processEvents();
    EXPECT_EQ(w.wwDBCBReason->itemText(MaterialLoss), QStringLiteral("物料損耗"));
    addAndSave("S1", MaterialLoss, 0, 7);
    EXPECT_EQ(value("select \"Reason\" from \"stockadj\""), "Material Loss");
    EXPECT_EQ(value("select \"Qty\" from \"stockjnl\""), "-7");
    EXPECT_EQ(onHand("S1"), 93.0);
    cancel();
}

TEST_F(StockAdjustmentWindow, EditAndDeleteMoveStockOnce)
{
    TfmStockAdjustment& w = open();
    addAndSave("S1", Sales, 0, 10);
    cancel();
    ASSERT_EQ(onHand("S1"), 90.0);
    messages.expect("EditRecord", ui::MessageAnswer::Yes);
    w.BitBtnEdit->click();
    EXPECT_TRUE(w.DBEditJournalNo->isReadOnly());
    adjustment().field(u"SmallQty").setFloat(4);
    w.BitBtnSave->click();
    EXPECT_EQ(adjustment().state(), db::State::Browse);
    EXPECT_EQ(onHand("S1"), 96.0);

    messages.expect("DeleteRecord", ui::MessageAnswer::Yes);
    w.BitBtnDel->click();
    EXPECT_EQ(onHand("S1"), 100.0);
    EXPECT_EQ(value("select count(*) from \"stockadj\""), "0");
    EXPECT_EQ(value("select count(*) from \"stockjnl\""), "0");
    messages.expect("NoRecord");
    w.BitBtnEdit->click();
}

TEST_F(StockAdjustmentWindow, SearchMovesToTheChosenAdjustmentAndRestoresTheTable)
{
    execute("insert into \"stockadj\" (\"JnlNo\", \"InventoryCode\") values ('A1', 'S1'), ('A2', 'S2'), ('A3', 'S1')");
    TfmStockAdjustment& w = open();
    modals.expect("wwLpDlgStockAdjustment", [this](QDialog& d) {
        auto& dialog = static_cast<ui::LookupDialog&>(d);
        EXPECT_FALSE(adjustment().cachedUpdates());
        QTest::keyClicks(dialog.edSearch, "A2");
        dialog.BitBtnOK->click();
    });
    w.sbSearch->click();
    EXPECT_EQ(number(), "A2");
    EXPECT_FALSE(w.DBEditLargeUnitQty->isEnabled()) << "paper has no large unit";
    EXPECT_TRUE(adjustment().cachedUpdates());
    EXPECT_EQ(adjustment().indexFields(), "JnlNo");
}

TEST_F(StockAdjustmentWindow, WithoutTheNewRightAddIsRefused)
{
    execute("insert into \"NUser\" (\"USERID\") values ('CLERK')");
    CurrentUserID = QStringLiteral("CLERK");
    TfmStockAdjustment& w = open();
    messages.expect("NoRight");
    w.BitBtnAdd->click();
    EXPECT_EQ(adjustment().state(), db::State::Browse);
    EXPECT_EQ(counter(), "ST00001");
}

TEST_F(StockAdjustmentWindow, ClosingClosesOnlyTheTablesItOpened)
{
    dm->taStock.open();
    open();
    window.reset();
    EXPECT_TRUE(dm->taStock.active());
    EXPECT_FALSE(dm->taStockAdjustment.active());
    EXPECT_FALSE(dm->taStockJnl.active());
}

}  // namespace

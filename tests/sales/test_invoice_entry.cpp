// The invoice window end to end: a new invoice saved, its numbers reserved and given back, a number
// taken by another copy of the program meanwhile, and a save that fails and is tried again.
#include "InvoiceWindowTest.h"

#include "data/dmMDataGlobals.h"
#include "masters/TfmUnitPrice.h"
#include "tests/support/child/ChildProcess.h"

#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupDialogCombo.h"
#include "platform/ui/DBText.h"

#include <QLabel>
#include <QTest>

namespace {

using Answer = ui::MessageAnswer;

// All set-up and helpers come from InvoiceWindowTest; these tests need nothing more.
class InvoiceEntry : public InvoiceWindowTest {};

TEST_F(InvoiceEntry, SavingANewInvoicePostsStockJournalsAndBalance)
{
    open();
    add();
    // Add reserves the first number of each series and fills in the customer's defaults.
    EXPECT_EQ(dm->taInvoice.field(u"InvoiceNo").asString(), "I000001");
    EXPECT_EQ(dm->taInvoice.field(u"ARJnlNo").asString(), "A000001");
    EXPECT_EQ(dm->taInvoice.field(u"CurCode").asString(), "HKD");
    EXPECT_EQ(dm->taInvoice.field(u"PaymentTerm").asString(), "30 DAYS");
    EXPECT_EQ(dm->taInvoice.field(u"InvoiceDate").asDate(), QDate::currentDate());
    // The counters move at Add, before anything is saved.
    EXPECT_EQ(value("select \"InvoiceNo\" from \"systemno\""), "I000002");
    EXPECT_EQ(value("select \"ARVoucherNo\" from \"systemno\""), "A000002");

    addLine("S1", 2, 0);   // two boxes of 12 at the box price
    // Five small units of S2 and no large ones.
    addLine("S2", 0, 5);
    // The name is filled in from the stock code.
    EXPECT_EQ(dm->taInvItem.field(u"InventoryName").asString(), "Paper");
    save();

    EXPECT_FALSE(window->isEditing());
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(count("invoice"), 1);
    EXPECT_EQ(count("invitem", "\"InvoiceNo\" = 'I000001'"), 2);
    EXPECT_EQ(count("stockjnl", "\"BillNo\" = 'I000001' and \"Reason\" = 'Invoice'"), 2);
    // 2 boxes of 12 take 24 from S1's 100; 5 take S2 from 50 to 45.
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S1'"), 76);
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S2'"), 45);
    // UnitQty counts in the unit sold, here 2 boxes, with Unit 'BOX'.
    EXPECT_EQ(number("select \"UnitQty\" from \"invitem\" where \"InventoryCode\" = 'S1'"), 2);
    EXPECT_EQ(value("select \"Unit\" from \"invitem\" where \"InventoryCode\" = 'S1'"), "BOX");
    // 245: two boxes at 110 and five at 5, at the HKD rate 1.
    const double total = 2 * 110 + 5 * 5;
    EXPECT_DOUBLE_EQ(number("select \"CurrentBal\" from \"client\" where \"ClientCode\" = 'C1'"), total);
    EXPECT_EQ(count("arjnl", "\"JnlNo\" = 'A000001' and \"BillNo\" = 'I000001'"), 1);
    EXPECT_EQ(count("arunpay", "\"InvoiceNo\" = 'I000001'"), 1);
}

TEST_F(InvoiceEntry, EnteringTheQuantityColumnAsksForTheQuantityInSmallUnitsWithoutStockCode)
{
    open();
    add();
    // A new line with a description and no stock code.
    dm->taInvItem.append();
    dm->taInvItem.field(u"InventoryName").setString("Delivery charge");
    // Without a stock code only the small-unit quantity can be typed: the large one is disabled
    // and the small unit's name is hidden.
    modals.expect("DlgShowUnit", [](QDialog& dialog) {
        auto& quantity = static_cast<TDlgShowUnit&>(dialog);
        EXPECT_FALSE(quantity.acEditLargeUnit->isEnabled());
        EXPECT_FALSE(quantity.DBTextSmallUnit->isVisibleTo(&quantity));
        quantity.acEditSmallUnit->setValue(3);
        quantity.BitBtnOK->click();
    });
    ui::DBGrid& grid = *window->wwDBGrid1;
    // Entering column 3, the quantity, is what opens the dialog.
    grid.setCurrentIndex(grid.model()->index(0, 3));
    EXPECT_EQ(dm->taInvItem.field(u"Qty").asFloat(), 3);
    // With no unit to convert, UnitQty equals Qty, 3.
    EXPECT_EQ(dm->taInvItem.field(u"UnitQty").asFloat(), 3);
    EXPECT_EQ(dm->taInvItem.field(u"LargeQty").asFloat(), 0);
    EXPECT_EQ(dm->taInvItem.field(u"ForUnitPrice").asFloat(), 0);   // no price proposal without an item
    // After the dialog the cursor is on column 4, the unit price.
    EXPECT_EQ(grid.currentIndex().column(), 4);
    messages.expect("AbortRecord", Answer::Yes);
    window->BitBtnCancel->click();
}

TEST_F(InvoiceEntry, CancelGivesBackNumbersOnlyWhileTheyAreTheLastIssued)
{
    open();
    add();
    messages.expect("AbortRecord", Answer::Yes);
    // Cancel right after Add: both numbers are still the last issued, so both counters go back.
    window->BitBtnCancel->click();
    EXPECT_FALSE(window->isEditing());
    EXPECT_EQ(value("select \"InvoiceNo\" from \"systemno\""), "I000001");
    EXPECT_EQ(value("select \"ARVoucherNo\" from \"systemno\""), "A000001");

    add();
    // Another copy took the next number meanwhile: the counter stays where it went.
    anotherUser()->execute("update \"systemno\" set \"InvoiceNo\" = 'I000003'");
    messages.expect("AbortRecord", Answer::Yes);
    window->BitBtnCancel->click();
    // The invoice counter stays at the other copy's I000003, while the AR counter, still the last
    // issued, goes back to A000001.
    EXPECT_EQ(value("select \"InvoiceNo\" from \"systemno\""), "I000003");
    EXPECT_EQ(value("select \"ARVoucherNo\" from \"systemno\""), "A000001");
    EXPECT_EQ(count("invoice"), 0);
}

TEST_F(InvoiceEntry, AddSkipsNumbersInUseAlsoAmongOpenItems)
{
    // I000001 is taken by a stored invoice.
    execute("insert into \"invoice\" (\"InvoiceNo\", \"ClientCode\") values ('I000001', 'C1')");
    // I000002 is taken only by an open item, with no invoice row.
    execute("insert into \"arunpay\" (\"InvoiceNo\", \"ClientCode\") values ('I000002', 'C1')");
    // A000001 is taken by an AR journal row.
    execute("insert into \"arjnl\" (\"JnlNo\", \"BillNo\") values ('A000001', 'X')");
    open();
    add();
    // Both numbers in use are skipped: I000003 and A000002 are given, and the counter moves past
    // to I000004.
    EXPECT_EQ(dm->taInvoice.field(u"InvoiceNo").asString(), "I000003");
    EXPECT_EQ(dm->taInvoice.field(u"ARJnlNo").asString(), "A000002");
    EXPECT_EQ(value("select \"InvoiceNo\" from \"systemno\""), "I000004");
    messages.expect("AbortRecord", Answer::Yes);
    window->BitBtnCancel->click();
}

TEST_F(InvoiceEntry, ANumberTakenMeanwhileIsAskedAboutAndTheWholeInvoiceMoves)
{
    // A minimum price of 9 lies above S2's price of 5, so entering S2 warns.
    execute("update \"stock\" set \"MinPrice\" = 9 where \"StockCode\" = 'S2'");
    open();
    add();
    addLine("S1", 0, 3);
    messages.expect("MinPrice");   // once, as the line is entered, not again when it moves
    addLine("S2", 0, 1);
    // The other copy stores an invoice under the number this one holds.
    anotherUser()->execute("insert into \"invoice\" (\"InvoiceNo\", \"ClientCode\") values ('I000001', 'C3')");

    messages.expect("Number I000001 was used by other, system will use I000002 to replace I000001, do you want "
                    "to save record?",
                    Answer::No);
    // No to moving: the invoice stays in edit under its old number.
    window->BitBtnSave->click();
    EXPECT_TRUE(window->isEditing());
    EXPECT_EQ(dm->taInvoice.field(u"InvoiceNo").asString(), "I000001");

    messages.expect("Number I000001 was used by other, system will use I000002 to replace I000001, do you want "
                    "to save record?",
                    Answer::Yes);
    // Yes: the header, lines, journals, open item and last prices all go under I000002.
    save();
    EXPECT_FALSE(window->isEditing());
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    // The other copy's invoice is left as it stored it.
    EXPECT_EQ(value("select \"ClientCode\" from \"invoice\" where \"InvoiceNo\" = 'I000001'"), "C3");
    EXPECT_EQ(count("invitem", "\"InvoiceNo\" = 'I000002'"), 2);
    EXPECT_EQ(count("invitem", "\"InvoiceNo\" = 'I000001'"), 0);
    EXPECT_EQ(count("stockjnl", "\"BillNo\" = 'I000002'"), 2);
    EXPECT_EQ(count("stockjnl", "\"BillNo\" = 'I000001'"), 0);
    EXPECT_EQ(count("arunpay", "\"InvoiceNo\" = 'I000002'"), 1);
    EXPECT_EQ(count("lastpric", "\"InvoiceNo\" = 'I000001'"), 0);
    // 100 - 3 and 50 - 1: posted once, under the new number.
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S1'"), 97);
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S2'"), 49);
}

// A typed number of letters at its full length has nothing to raise: the raise stops there, and the
// clerk gives another number. Run in a copy of the test binary with a time limit, so that a raise
// without end fails.
TEST_F(InvoiceEntry, ANumberThatCannotBeRaisedIsRefusedNotRaisedForEver)
{
    // The parent only runs this test in the child and checks its exit code; all the checks below
    // run in the child.
    if (!testsupport::inTestChild()) {
        EXPECT_EQ(testsupport::runThisTestInChild(30000), 0);
        return;
    }
    const QString full = QStringLiteral("HARBOURSPRINGSALEINV");   // twenty letters
    // Ctrl+A selects the old number so the keys replace it; moving focus to the customer leaves
    // the field, and processEvents lets the reactions run.
    const auto typeNumber = [this](const QString& number) {
        window->DBEditInvoiceNo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window->DBEditInvoiceNo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(window->DBEditInvoiceNo, number);
        window->wwDBLCDlgClientCode->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    };
    // The twenty-letter number is already stored, so typing it finds it used.
    execute("insert into \"invoice\" (\"InvoiceNo\", \"ClientCode\") values (:n, 'C3')", {{"n", full}});
    open();
    add();
    // Typed and left: nothing free follows, so it is said at once and the cursor goes back to the number.
    messages.expect("UsedBy");
    typeNumber(full);
    // The UsedBy message is given the number typed.
    EXPECT_EQ(messages.shown().last().argument, full);
    EXPECT_EQ(dm->taInvoice.field(u"InvoiceNo").asString(), full);
    EXPECT_EQ(QApplication::focusWidget(), window->DBEditInvoiceNo);
    // A free number of the same length, which is accepted.
    typeNumber(QStringLiteral("HARBOURSPRINGSALEINX"));
    addLine("S1", 0, 3);
    // Another copy takes that number too before Save: Save says so and keeps the invoice with its line.
    anotherUser()->execute("insert into \"invoice\" (\"InvoiceNo\", \"ClientCode\") values ('HARBOURSPRINGSALEINX', 'C3')");
    messages.expect("UsedBy");
    window->BitBtnSave->click();
    EXPECT_EQ(messages.shown().last().argument, "HARBOURSPRINGSALEINX");
    EXPECT_TRUE(window->isEditing());
    // The line stays with the invoice after the refusal.
    EXPECT_EQ(window->lines().recordCount(), 1);
    messages.expect("AbortRecord", Answer::Yes);
    window->BitBtnCancel->click();

    // The counter stands on such a number: Add says so and stays in browse, the counter as it was.
    execute("update \"systemno\" set \"InvoiceNo\" = :n", {{"n", full}});
    messages.expect("UsedBy");
    window->BitBtnAdd->click();
    EXPECT_EQ(messages.shown().last().argument, full);
    EXPECT_FALSE(window->isEditing());
    EXPECT_EQ(value("select \"InvoiceNo\" from \"systemno\""), full);
    EXPECT_EQ(count("invoice"), 2);   // the two stored ones
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
}

// The clerk types over the date shown, as on paper: digits replace digits in the dd/mm/yyyy shape. A date
// that is none is refused at the field, in his words, and stays there to be mended.
TEST_F(InvoiceEntry, TheDateIsTypedOverInPlaceAndANonDateIsRefusedAtTheField)
{
    open();
    add();
    ui::DBDateEdit* date = window->DBDateInvoiceDate;
    // Home puts the cursor on the first digit, so the keys type over the date shown.
    const auto typeFromTheStart = [&](const QString& digits) {
        date->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(date, Qt::Key_Home);
        QTest::keyClicks(date, digits);
        window->wwDBLCDlgClientCode->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    };
    // A known date to type over: 17/12/2026.
    dm->taInvoice.field(u"InvoiceDate").setDate(QDate(2026, 12, 17));
    // Each digit replaces one: day 17 becomes 18, and the month and year are typed again as they
    // stand.
    typeFromTheStart(QStringLiteral("18122026"));
    EXPECT_EQ(dm->taInvoice.field(u"InvoiceDate").asDate(), QDate(2026, 12, 18));
    EXPECT_EQ(date->text(), "18/12/2026");

    messages.expect("NotADate");
    // Only the day and month are typed over: '3102' on 18/12/2026 shows 31/02/2026, which is no
    // date.
    typeFromTheStart(QStringLiteral("3102"));
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_EQ(messages.shown().last().text,
              "\"31/02/2026\" is not a date. Please type the date as day/month/year, such as 17/12/2026.");
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(date->text(), "31/02/2026") << "the typing stays to be mended";
    EXPECT_EQ(QApplication::focusWidget(), date);
    // The field keeps the last good date until the typing is mended.
    EXPECT_EQ(dm->taInvoice.field(u"InvoiceDate").asDate(), QDate(2026, 12, 18));
    // Typing 28 over the day of 31/02/2026 gives 28/02/2026.
    typeFromTheStart(QStringLiteral("28"));
    EXPECT_EQ(dm->taInvoice.field(u"InvoiceDate").asDate(), QDate(2026, 2, 28));
    messages.expect("AbortRecord", Answer::Yes);
    window->BitBtnCancel->click();
}

// Issue 65 item 10: once a year end has set the company's start date, Save refuses a document dated before
// it, with the ledger link on (its period still open) or off; an empty start date closes nothing.
TEST_F(InvoiceEntry, ADocumentDatedInAClosedYearIsRefusedAtSaveWithTheLinkOnOrOff)
{
    // One case: its label, the StartDate SQL literal to store, and whether Save must refuse an
    // invoice dated 17/12/2026.
    struct Case {
        const char* what;
        const char* startDate;
        bool refused;
    };
    // The link comes on for the last case only: it stays on for the rest of the test.
    for (const Case& c : {Case{"link off", "'2027-01-01'", true}, Case{"no start date", "null", false},
                          Case{"link on", "'2027-01-01'", true}}) {
        SCOPED_TRACE(c.what);
        // The literal goes into the statement as it stands, so 'null' clears the start date.
        execute(QStringLiteral("update \"company\" set \"StartDate\" = %1").arg(QLatin1String(c.startDate)));
        if (QLatin1String(c.what) == QLatin1String("link on"))
            linkLedger("('01', '2026-12-01', '2027-01-31', 1)");
        // Invoices from earlier cases stay stored, so the count is taken for each case.
        const int before = count("invoice");
        open();
        // The link must be on in the last case only.
        EXPECT_EQ(dm->GLLink, QLatin1String(c.what) == QLatin1String("link on"));
        add();
        addLine("S1", 0, 1);
        dm->taInvoice.field(u"InvoiceDate").setDate(QDate(2026, 12, 17));
        if (c.refused) {
            messages.expect("ClosedYear");
            window->BitBtnSave->click();
            ASSERT_FALSE(messages.shown().isEmpty());
            EXPECT_EQ(messages.shown().last().text, "The accounting year before 01/01/2027 is closed by its year end. "
                                                    "Please date the entry 01/01/2027 or later.");
            EXPECT_TRUE(window->isEditing());
            // The cursor is put back on the date field.
            EXPECT_EQ(QApplication::focusWidget(), window->DBDateInvoiceDate);
            EXPECT_EQ(count("invoice"), before);
            dm->taInvoice.field(u"InvoiceDate").setDate(QDate(2027, 1, 1));   // the first open day
        }
        // In the refused cases this saves the mended date; with no start date the first Save goes
        // through.
        save();
        EXPECT_FALSE(window->isEditing());
        EXPECT_EQ(count("invoice"), before + 1);
        // The window is closed, so the next case opens a new one.
        window.reset();
    }
}

// The other copy's invoice has lines of its own under the number: they are never this invoice's.
TEST_F(InvoiceEntry, ANumberTakenWithLinesMeanwhileSavesOnlyThisInvoicesLines)
{
    open();
    add();
    // A second connection, standing for another copy of the program.
    std::unique_ptr<db::Database> other = anotherUser();
    other->execute("insert into \"invoice\" (\"InvoiceNo\", \"ClientCode\") values ('I000001', 'C3')");
    other->execute("insert into \"invitem\" (\"InvoiceNo\", \"ItemNo\", \"InventoryCode\", \"Qty\") "
                   "values ('I000001', 1, 'S2', 7), ('I000001', 2, 'S2', 8)");
    other->execute("insert into \"stockjnl\" (\"BillNo\", \"ItemNo\", \"Reason\", \"InventoryCode\", \"Qty\") "
                   "values ('I000001', 1, 'Invoice', 'S2', -7), ('I000001', 2, 'Invoice', 'S2', -8)");
    other->execute("insert into \"lastpric\" (\"ClientCode\", \"InventoryCode\", \"UnitPrice\", \"InvoiceNo\") "
                   "values ('C3', 'S2', 4, 'I000001')");
    // Text of the other invoice's lines, its stock journals and C3's last prices, compared before
    // and after.
    auto theirs = [this] {
        return testsupport::rowsText(database(), "select * from \"invitem\" where \"InvoiceNo\" = 'I000001'") +
               testsupport::rowsText(database(), "select * from \"stockjnl\" where \"BillNo\" = 'I000001'") +
               testsupport::rowsText(database(), "select * from \"lastpric\" where \"ClientCode\" = 'C3'");
    };
    const QString before = theirs();
    // Re-read after the other copy's two lines went in under I000001.
    dm->taInvItem.refresh();
    EXPECT_EQ(dm->taInvItem.recordCount(), 0) << "the grid of a new invoice shows no other invoice's lines";

    addLine("S1", 0, 3);
    addLine("S2", 0, 1);
    EXPECT_EQ(dm->taInvItem.recordCount(), 2);
    // 3 pieces of S1 at 10 and 1 of S2 at 5.
    EXPECT_DOUBLE_EQ(dm->taInvoice.field(u"ForeignItemTotal").asFloat(), 3 * 10 + 5);
    messages.expect("Number I000001 was used by other, system will use I000002 to replace I000001, do you want "
                    "to save record?",
                    Answer::Yes);
    save();
    EXPECT_FALSE(window->isEditing());
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(count("invitem", "\"InvoiceNo\" = 'I000002'"), 2);
    EXPECT_EQ(count("stockjnl", "\"BillNo\" = 'I000002'"), 2);
    // Both lines' last prices go under the new number.
    EXPECT_EQ(count("lastpric", "\"InvoiceNo\" = 'I000002'"), 2);
    EXPECT_EQ(theirs(), before) << "the other invoice is as its copy saved it";
    // 35: only this invoice's lines count toward C1's balance.
    EXPECT_DOUBLE_EQ(number("select \"CurrentBal\" from \"client\" where \"ClientCode\" = 'C1'"), 35);
}

TEST_F(InvoiceEntry, AFailedSaveKeepsTheInvoiceAndARetryWritesItOnce)
{
    open();
    add();
    addLine("S1", 0, 4);
    addLine("S2", 0, 2);
    // The save is made to fail partway through.
    dm->dsOndrel.failWriteStatement(3);
    window->BitBtnSave->click();
    // One error is reported and the whole save is undone: no invoice, no journals, stock as
    // before.
    ASSERT_EQ(errors.errors.size(), 1u);
    EXPECT_TRUE(window->isEditing());
    EXPECT_EQ(dm->taInvItem.recordCount(), 2);
    EXPECT_EQ(count("invoice"), 0);
    EXPECT_EQ(count("stockjnl"), 0);
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S1'"), 100);

    // The failure is turned off for the retry.
    dm->dsOndrel.failWriteStatement(0);
    save();
    EXPECT_FALSE(window->isEditing());
    EXPECT_EQ(count("invoice"), 1);
    EXPECT_EQ(count("invitem"), 2);
    EXPECT_EQ(count("stockjnl"), 2);
    // Posted once: 100 - 4.
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S1'"), 96);
    // 4 at 10 and 2 at 5 make 50.
    EXPECT_DOUBLE_EQ(number("select \"CurrentBal\" from \"client\" where \"ClientCode\" = 'C1'"), 4 * 10 + 2 * 5);
}

TEST_F(InvoiceEntry, TheTaxContainedInThePricesIsStoredToTheCentAlsoAfterAnEdit)
{
    execute("update \"company\" set \"TaxType\" = 'C', \"TaxIsBeforeDisc\" = 0");
    // A 5% tax, so the tax held in a price is the price less the price divided by 1.05.
    execute("insert into \"tax\" (\"TaxCode\", \"TaxRate\") values ('VAT', 5)");
    open();
    add();
    addLine("S1", 0, 3);   // 30.00 holding 30 - 30 / 1.05 = 1.428571...
    save();
    ASSERT_FALSE(window->isEditing());
    // Rounded to the cent: 1.428571 is stored as 1.43.
    EXPECT_EQ(value("select \"TaxAmount\" from \"invoice\""), "1.43");

    messages.expect("EditRecord", Answer::Yes);
    window->BitBtnEdit->click();
    ASSERT_TRUE(window->isEditing());
    dm->taInvoice.field(u"DiscountAmount").setFloat(2);   // 28.00 after the discount: 1.333...
    save(false);
    EXPECT_FALSE(window->isEditing());
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    // 28 - 28 / 1.05 = 1.3333, stored as 1.33: the edit works the tax out again.
    EXPECT_EQ(value("select \"TaxAmount\" from \"invoice\""), "1.33");
}

}  // namespace

// NewFormat is a global switch; it is set only around this save and cleared at once, so the tests
// after this one see it off.
TEST_F(InvoiceEntry, YesToThePrintQuestionOpensThePrintDialogThatNewFormatSelects)
{
    open();
    add();
    addLine("S1", 1, 0);
    NewFormat = true;
    messages.expect(QStringLiteral("PrintInvoice"), ui::MessageAnswer::Yes);
    // Rejecting the print dialog still leaves the invoice saved.
    modals.expect(QStringLiteral("DlgNewInvoice"), [](QDialog& dialog) { dialog.reject(); });
    window->BitBtnSave->click();
    NewFormat = false;
    EXPECT_FALSE(window->isEditing());
    EXPECT_TRUE(errors.errors.empty());
}

TEST_F(InvoiceEntry, ALastPriceOfTheCustomerIsOfferedAndTaken)
{
    // C1 last bought S2 at 4.5 with no discount, below S2's price of 5.
    execute(QStringLiteral("insert into \"lastpric\" (\"ClientCode\", \"InventoryCode\", \"UnitPrice\", \"DiscountRate\") "
                           "values ('C1', 'S2', 4.5, 0)"));
    open();
    add();
    db::DataSet& line = dm->taInvItem;
    line.append();
    moveTo(1);
    // The quantity dialog's answer: no large units and 5 small.
    expectQuantity(0, 5);
    // The price question comes after the quantity, owned by the window.
    modals.expect(QStringLiteral("fmUnitPrice"), [this](QDialog& dialog) {
        // The price dialog's parent must be the invoice window.
        EXPECT_EQ(dialog.parent(), window.get());
        // The last-price button takes 4.5.
        static_cast<TfmUnitPrice&>(dialog).BitBtnLastPrice->click();
    });
    typeStockCode(QStringLiteral("S2"));
    EXPECT_EQ(window->wwDBGrid1->currentIndex().column(), 4);   // on to the unit price
    // Posting the line shows that the price taken is kept.
    line.post();
    // The queued dialogs were all shown.
    EXPECT_TRUE(modals.allShown());
    EXPECT_DOUBLE_EQ(line.field(u"ForUnitPrice").asFloat(), 4.5);
    save();
    EXPECT_TRUE(errors.errors.empty());
}

TEST_F(InvoiceEntry, AfterTheQuantityDialogTheCursorIsOnTheUnitPrice)
{
    open();
    add();
    // The window is shown and made active so real key events reach the grid and its cell editor.
    window->show();
    QApplication::setActiveWindow(window.get());
    // By keys, as a clerk does: the code typed into its cell and left with Enter.
    ui::DBGrid& grid = *window->wwDBGrid1;
    grid.setFocus();
    dm->taInvItem.append();
    moveTo(1);
    expectQuantity(0, 5);
    QTest::keyClicks(&grid, QStringLiteral("S"));   // the first key opens the cell
    // The rest goes to the editor that the first key opened, which now has focus.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(modals.allShown());
    EXPECT_EQ(grid.currentIndex().column(), 4) << "the unit price, not the description";
    // The quantity dialog gave 5 as Qty.
    EXPECT_EQ(dm->taInvItem.field(u"Qty").asFloat(), 5);
    messages.expect("AbortRecord", Answer::Yes);
    window->BitBtnCancel->click();
}

TEST_F(InvoiceEntry, WithTheLedgerLinkAddSkipsAJournalNumberThatLedgerLinesStandUnder)
{
    // The ledger link is turned on with one period covering 2026.
    linkLedger("('01', '2026-01-01', '2026-12-31', 1)");
    // A ledger journal line under A000001 with no AR journal row; Add must still skip that number.
    execute("insert into \"JNL\" (\"JnlNo\", \"ItemNo\", \"VoucherType\", \"Source\") values ('A000001', 1, 'GL', 'Gl')");
    open();
    ASSERT_TRUE(dm->GLLink);
    add();
    // The next journal number, since A000001 is in use.
    EXPECT_EQ(dm->taInvoice.field(u"ARJnlNo").asString(), "A000002");
    messages.expect("AbortRecord", Answer::Yes);
    window->BitBtnCancel->click();
}

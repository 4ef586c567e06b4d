// The vendor invoice window end to end: a new purchase saved, its numbers reserved, given back and taken
// meanwhile by another copy, the refusals of Edit and Delete, the save checks and the stored tax.
#include "VendorInvoiceWindowTest.h"

#include "platform/money/Cents.h"
#include "platform/ui/DBText.h"

namespace {

using Answer = ui::MessageAnswer;

// Adds nothing to the shared window fixture; each test opens the window and arranges its own rows.
class VendorInvoiceEntry : public VendorInvoiceWindowTest {};

TEST_F(VendorInvoiceEntry, SavingANewPurchasePostsStockJournalsBalanceAndOpenItem)
{
    // A folder set up by the installer has seeded counters; emptied, the window's own first numbers count.
    execute("insert into \"systemno\" (\"PurchaseNo\", \"APVoucherNo\") values ('', '')");
    open();
    add();
    db::Table& h = dm->taPurchase;
    // Add takes both numbers at once and advances the counters past them, so the numbers are
    // reserved before any save.
    EXPECT_EQ(h.field(u"InvoiceNo").asString(), "V000001");
    EXPECT_EQ(h.field(u"APJnlNo").asString(), "AP000001");
    EXPECT_EQ(h.field(u"CurCode").asString(), "HKD");
    EXPECT_EQ(h.field(u"PaymentTerm").asString(), "30 DAYS");
    EXPECT_EQ(h.field(u"InvoiceDate").asDate(), QDate::currentDate());
    EXPECT_EQ(h.field(u"DueDate").asDate(), QDate::currentDate().addDays(30));
    EXPECT_EQ(value("select \"PurchaseNo\" from \"systemno\""), "V000002");
    EXPECT_EQ(value("select \"APVoucherNo\" from \"systemno\""), "AP000002");

    addLine("S1", 2, 0);   // two boxes of 12 at the box purchase price
    EXPECT_EQ(dm->taPurItem.field(u"Unit").asString(), "BOX");
    // 48 is 12 pieces at 4.00, the box price.
    EXPECT_EQ(dm->taPurItem.field(u"ForUnitPrice").asFloat(), 48);
    addLine("S2", 0, 5);
    EXPECT_EQ(dm->taPurItem.field(u"InventoryName").asString(), "Paper");
    save();

    EXPECT_FALSE(window->isEditing());
    ASSERT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(count("purchase"), 1);
    EXPECT_EQ(count("puritem", "\"InvoiceNo\" = 'V000001'"), 2);
    // The two boxes are stored as 24 small units.
    EXPECT_EQ(number("select \"Qty\" from \"puritem\" where \"InventoryCode\" = 'S1'"), 24);
    EXPECT_EQ(count("stockjnl", "\"BillNo\" = 'V000001' and \"Reason\" = 'Purchase'"), 2);
    // S1 starts at 20 and gains 24; S2 starts at 50 and gains 5.
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S1'"), 44);
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S2'"), 55);
    // The vendor balance, the ledger credit and the open item all carry 96 + 15 = 111.
    const double total = 2 * 48 + 5 * 3;
    EXPECT_DOUBLE_EQ(number("select \"CurrentBal\" from \"vendor\" where \"VendorCode\" = 'V1'"), total);
    EXPECT_DOUBLE_EQ(number("select \"TotalCr\" from \"apjnl\" where \"JnlNo\" = 'AP000001' and \"BillNo\" = 'V000001'"), total);
    EXPECT_DOUBLE_EQ(number("select \"ItemTotal\" from \"apunpay\" where \"InvoiceNo\" = 'V000001'"), total);
    // One last-price row per line, which a later Add for the same vendor proposes.
    EXPECT_EQ(count("vlastpri", "\"VendorCode\" = 'V1' and \"InvoiceNo\" = 'V000001'"), 2);

    // The next purchase from that vendor is proposed its last price, not the item's.
    execute("update \"stock\" set \"PurPrice\" = 3.5 where \"StockCode\" = 'S2'");
    add();
    addLine("S2", 0, 1);
    // 3 is V1's last price for S2 from the saved invoice, not the raised item price of 3.5.
    EXPECT_EQ(dm->taPurItem.field(u"ForUnitPrice").asFloat(), 3);
    cancel();
}

TEST_F(VendorInvoiceEntry, AnEditedPurchaseMovesOnlyTheDifferenceAndADeletedOneTakesItsEffectsAway)
{
    open();
    add();
    addLine("S2", 0, 10);   // 10 reams at 3.00
    save();
    messages.expect("EditRecord", Answer::Yes);
    window->BitBtnEdit->click();
    ASSERT_TRUE(window->isEditing());
    db::Table& line = dm->taPurItem;
    line.first();
    line.edit();
    // All three quantities drop from 10 to 4; the save moves only the difference, leaving 60 - 6 =
    // 54 on hand and 4 × 3 = 12 owed.
    line.field(u"SmallQty").setFloat(4);
    line.field(u"Qty").setFloat(4);
    line.field(u"UnitQty").setFloat(4);
    line.post();
    save(false);   // no print question after an edit
    ASSERT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S2'"), 54);
    EXPECT_DOUBLE_EQ(number("select \"CurrentBal\" from \"vendor\" where \"VendorCode\" = 'V1'"), 12);
    EXPECT_DOUBLE_EQ(number("select \"ItemTotal\" from \"apunpay\""), 12);

    messages.expect("DeleteRecord", Answer::Yes);
    // Delete removes the header, lines, open item and journal, and it takes the stock and the
    // balance back to where they started.
    window->BitBtnDel->click();
    ASSERT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(count("purchase"), 0);
    EXPECT_EQ(count("puritem"), 0);
    EXPECT_EQ(count("apunpay"), 0);
    EXPECT_EQ(count("apjnl"), 0);
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S2'"), 50);
    EXPECT_DOUBLE_EQ(number("select \"CurrentBal\" from \"vendor\" where \"VendorCode\" = 'V1'"), 0);
}

// 10 pens at 5.00 onto 20 at 4.00, the posted line's quantity changed to 20 through the quantity dialog,
// the line deleted with Ctrl+Del and the purchase saved: 20 pens at 4.00 again. The same line of a
// purchase return gives its 10 back.
TEST_F(VendorInvoiceEntry, ALineDeletedWithCtrlDelDuringItsEditGivesBackWhatItPosted)
{
    // The same steps run for a vendor invoice and then for a purchase return.
    for (const bool purchaseReturn : {false, true}) {
        SCOPED_TRACE(purchaseReturn ? "return" : "vendor invoice");
        // The conditional needs one type, so both windows are reached through their common base;
        // lines() then gives either window's line table.
        purchaseReturn ? static_cast<PurchaseDocumentWindow&>(openReturn()) : open();
        add();
        addLine("S2", 0, 1);
        addLine("S1", 0, 10);
        db::Table& line = window->lines();
        line.edit();
        line.field(u"ForUnitPrice").setFloat(5);
        line.post();
        save();
        ASSERT_FALSE(window->isEditing());
        // The return takes 10 off S1's 20, while the invoice adds 10.
        EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S1'"), purchaseReturn ? 10 : 30);

        messages.expect("EditRecord", Answer::Yes);
        window->BitBtnEdit->click();
        ASSERT_TRUE(window->isEditing());
        moveTo(4);
        ASSERT_TRUE(line.locate(QStringLiteral("InventoryCode"), {"S1"}));
        // The quantity dialog armed here is answered when the grid enters column 3, which leaves
        // the line in Edit with 20 pieces.
        expectQuantity(0, 20);
        moveTo(3);
        ASSERT_EQ(line.state(), db::State::Edit);
        EXPECT_EQ(line.field(u"Qty").asFloat(), 20);
        // Deleted while still in Edit, the line gives back the 10 it posted at 5.00, not the 20 it
        // now shows, so stock and average price return to 20 at 4.00 and no S1 journal remains.
        deleteWithCtrlDel(*window->wwDBGrid1);
        save(false);
        EXPECT_FALSE(window->isEditing());
        ASSERT_TRUE(errors.errors.empty()) << errors.errors.front();
        EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S1'"), 20);
        EXPECT_NEAR(number("select \"AvgePurPrice\" from \"stock\" where \"StockCode\" = 'S1'"), 4.0, 1e-4);
        EXPECT_EQ(count("stockjnl", "\"InventoryCode\" = 'S1'"), 0);

        messages.expect("DeleteRecord", Answer::Yes);
        window->BitBtnDel->click();
        // Deleting the document and destroying the window lets the second pass start from the same
        // stock with a fresh window.
        window.reset();
    }
}

TEST_F(VendorInvoiceEntry, CancelGivesBackNumbersOnlyWhileTheyAreTheLastIssued)
{
    open();
    add();
    const QString number = dm->taPurchase.field(u"InvoiceNo").asString();
    const QString journal = dm->taPurchase.field(u"APJnlNo").asString();
    // Nothing has taken a number since Add, so both counters go back to the numbers this purchase
    // held.
    cancel();
    EXPECT_FALSE(window->isEditing());
    EXPECT_EQ(value("select \"PurchaseNo\" from \"systemno\""), number);
    EXPECT_EQ(value("select \"APVoucherNo\" from \"systemno\""), journal);

    add();
    // Another connection moves the purchase counter on; Cancel then leaves it there, but still
    // gives back the untouched journal counter.
    anotherUser()->execute("update \"systemno\" set \"PurchaseNo\" = 'V000009'");
    cancel();
    EXPECT_EQ(value("select \"PurchaseNo\" from \"systemno\""), "V000009");
    EXPECT_EQ(value("select \"APVoucherNo\" from \"systemno\""), journal);
    EXPECT_EQ(count("purchase"), 0);
}

TEST_F(VendorInvoiceEntry, AddSkipsNumbersStandingInPurchasesOpenItemsAndTheJournal)
{
    // The counters point at numbers already in use: V000001 by a purchase, V000002 by an open item
    // and AP000001 by the journal.
    execute("insert into \"systemno\" (\"PurchaseNo\", \"APVoucherNo\") values ('V000001', 'AP000001')");
    execute("insert into \"purchase\" (\"InvoiceNo\", \"VendorCode\") values ('V000001', 'V1')");
    // An opening or a return took the next number in the shared open items.
    execute("insert into \"apunpay\" (\"InvoiceNo\", \"VendorCode\", \"Type\") values ('V000002', 'V1', 'Opening')");
    execute("insert into \"apjnl\" (\"JnlNo\", \"BillNo\") values ('AP000001', 'X')");
    open();
    add();
    // Add steps past each number in use, and the counter goes one past the number taken.
    EXPECT_EQ(dm->taPurchase.field(u"InvoiceNo").asString(), "V000003");
    EXPECT_EQ(dm->taPurchase.field(u"APJnlNo").asString(), "AP000002");
    EXPECT_EQ(value("select \"PurchaseNo\" from \"systemno\""), "V000004");
    cancel();
}

TEST_F(VendorInvoiceEntry, ANumberTakenMeanwhileIsAskedAboutAndTheWholePurchaseMoves)
{
    open();
    add();
    addLine("S1", 0, 3);
    addLine("S2", 0, 1);
    // Another connection takes the number this purchase has held since Add, before Save.
    anotherUser()->execute("insert into \"purchase\" (\"InvoiceNo\", \"VendorCode\") values ('V000001', 'V3')");

    const QString question = QStringLiteral(
        "Number V000001 was used by other, system will use V000002 to replace V000001, do you want to save record?");
    // No keeps the window in Edit with its old number, and nothing is saved.
    messages.expect(question, Answer::No);
    window->BitBtnSave->click();
    EXPECT_TRUE(window->isEditing());
    EXPECT_EQ(dm->taPurchase.field(u"InvoiceNo").asString(), "V000001");

    messages.expect(question, Answer::Yes);
    save();
    EXPECT_FALSE(window->isEditing());
    ASSERT_TRUE(errors.errors.empty()) << errors.errors.front();
    // The other user's row is untouched, and every line, journal, last price, ledger entry and
    // open item lands under V000002; S1 rises to 20 + 3.
    EXPECT_EQ(value("select \"VendorCode\" from \"purchase\" where \"InvoiceNo\" = 'V000001'"), "V3");
    EXPECT_EQ(count("puritem", "\"InvoiceNo\" = 'V000001'"), 0);
    EXPECT_EQ(count("vlastpri", "\"InvoiceNo\" = 'V000001'"), 0);
    EXPECT_EQ(count("puritem", "\"InvoiceNo\" = 'V000002'"), 2);
    EXPECT_EQ(count("stockjnl", "\"BillNo\" = 'V000002'"), 2);
    EXPECT_EQ(count("stockjnl", "\"BillNo\" = 'V000001'"), 0);
    EXPECT_EQ(count("vlastpri", "\"InvoiceNo\" = 'V000002'"), 2);
    EXPECT_EQ(count("apjnl", "\"BillNo\" = 'V000002'"), 1);
    EXPECT_EQ(count("apunpay", "\"InvoiceNo\" = 'V000002'"), 1);
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S1'"), 23);
}

TEST_F(VendorInvoiceEntry, EditAndDeleteOfAnInvoiceWithAllocationsAreRefused)
{
    // The number holds a quote: the allocation test passes it as a value, never as text of the query.
    execute("insert into \"purchase\" (\"InvoiceNo\", \"VendorCode\", \"InvoiceDate\") values ('V''01', 'V1', '2026-03-01')");
    execute("insert into \"appaid\" (\"JnlNo\", \"ItemNo\", \"InvoiceNo\") values ('P1', 1, 'V''01')");
    open();
    // Edit is asked first and then refused; Delete is refused without asking its own question.
    messages.expect("EditRecord", Answer::Yes);
    messages.expect("NoEdit");
    window->BitBtnEdit->click();
    EXPECT_FALSE(window->isEditing());
    messages.expect("NoEdit");
    window->BitBtnDel->click();
    // The row stays and no error is raised: the refusal is a message only.
    EXPECT_EQ(count("purchase"), 1);
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
}

TEST_F(VendorInvoiceEntry, SaveChecksCurrencyThenVendorThenLinesInThatOrder)
{
    open();
    struct Case {
        const char* key;
        std::function<void(db::Table&)> prepare;
    } cases[] = {
        {"InputCur", [](db::Table& h) { h.field(u"CurCode").clear(); }},
        {"InputCur", [](db::Table& h) { h.field(u"CurRate").setFloat(0); }},
        {"InputVendor", [](db::Table& h) { h.field(u"VendorCode").clear(); }},
        {"NoItem", [](db::Table&) {}},
    };
    for (const Case& c : cases) {
        add();
        c.prepare(dm->taPurchase);
        messages.expect(c.key);
        window->BitBtnSave->click();
        EXPECT_TRUE(window->isEditing()) << c.key;
        // Cancel between cases gives the numbers back and leaves the window browsing for the next
        // Add.
        cancel();
    }
    // The vendor's Active flag is not a save check: an inactive vendor is only a warning.
    add(QStringLiteral("V2"));
    // The warning is armed before the vendor is changed, because it comes as V3 is set.
    messages.expect("NotActive");
    dm->taPurchase.field(u"VendorCode").setString("V3");
    addLine("S2", 0, 1);
    save();
    // The purchase is saved despite the warning.
    EXPECT_EQ(count("purchase", "\"VendorCode\" = 'V3'"), 1);
}

TEST_F(VendorInvoiceEntry, TheStoredTaxIsTheLiveTaxToTheCent)
{
    execute("update \"company\" set \"TaxType\" = 'C'");
    execute("insert into \"tax\" (\"TaxCode\", \"TaxRate\") values ('VAT', 10)");
    open();
    add();
    addLine("S2", 0, 37);   // 111.00 with the tax contained: 10.0909...
    const double live = dm->taPurchase.field(u"TempTaxAmount").asFloat();
    // The live tax, 111 - 111 / 1.1 = 10.0909..., has more than cents, so the check below can tell
    // a rounded stored value from a raw one.
    ASSERT_NE(live, money::cents(live));
    save();
    EXPECT_DOUBLE_EQ(number("select \"TaxAmount\" from \"purchase\""), money::cents(live));
}

TEST_F(VendorInvoiceEntry, ALineWithoutStockCodeTakesItsQuantityFromTheSmallBoxWithoutAPrice)
{
    open();
    add();
    dm->taPurItem.append();
    dm->taPurItem.field(u"InventoryName").setString("Freight");
    modals.expect("DlgShowUnit", [](QDialog& dialog) {
        auto& quantity = static_cast<TDlgShowUnit&>(dialog);
        // With no stock code the large box is disabled and the small unit's label is hidden, so
        // only a plain quantity can be typed.
        EXPECT_FALSE(quantity.acEditLargeUnit->isEnabled());
        EXPECT_FALSE(quantity.DBTextSmallUnit->isVisibleTo(&quantity));
        quantity.acEditSmallUnit->setValue(3);
        quantity.BitBtnOK->click();
    });
    moveTo(3);
    db::Table& line = dm->taPurItem;
    // The total, priced and small quantities all take the 3, no price is proposed, and the grid
    // moves on to column 4.
    EXPECT_EQ(line.field(u"Qty").asFloat(), 3);
    EXPECT_EQ(line.field(u"UnitQty").asFloat(), 3);
    EXPECT_EQ(line.field(u"SmallQty").asFloat(), 3);
    EXPECT_EQ(line.field(u"LargeQty").asFloat(), 0);
    EXPECT_EQ(line.field(u"ForUnitPrice").asFloat(), 0);
    EXPECT_EQ(window->wwDBGrid1->currentIndex().column(), 4);
    line.post();
    // The next line with an item shows its units again.
    modals.expect("DlgShowUnit", [](QDialog& dialog) {
        auto& quantity = static_cast<TDlgShowUnit&>(dialog);
        // Both unit controls come back once the line has a stock code.
        EXPECT_TRUE(quantity.acEditLargeUnit->isEnabled());
        EXPECT_TRUE(quantity.DBTextSmallUnit->isVisibleTo(&quantity));
        quantity.reject();
    });
    line.append();
    moveTo(1);
    line.field(u"InventoryCode").setString("S1");
    moveTo(2);
    cancel();
}

TEST_F(VendorInvoiceEntry, AnUnknownStockCodeIsRefusedAndTheLineKeepsItsCode)
{
    open();
    add();
    addLine("S1", 0, 1);
    db::Table& line = dm->taPurItem;
    line.edit();
    // Assigning a code that is not in stock throws from the field, and the field keeps S1.
    EXPECT_THROW(line.field(u"InventoryCode").setString("NOPE"), std::runtime_error);
    EXPECT_EQ(line.field(u"InventoryCode").asString(), "S1");
    line.cancel();
    cancel();
}

}  // namespace

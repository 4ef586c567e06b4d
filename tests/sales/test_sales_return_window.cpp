// The sales return window: the invoice window configured for SR.db, end to end on an installer folder.
#include "InvoiceWindowTest.h"
#include "tests/support/PdfText.h"

#include "sales/TfmSR.h"

#include "data/CodeIncrement.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/DBLookupDialogCombo.h"
#include "platform/ui/LayoutReview.h"
#include "platform/ui/LookupDialog.h"
#include "sales/TDlgSalesReturn.h"
#include "tests/support/CapturingReportRunner.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace {

using Answer = ui::MessageAnswer;

// Runs the invoice-window fixture with TfmSR as the window. C2 adds a customer with a balance of
// 100, a 5 per cent discount and filled defaults.
class SalesReturnWindow : public InvoiceWindowTest {
protected:
    SalesReturnWindow()
    {
        execute("insert into \"client\" (\"ClientCode\", \"EName\", \"EAdd1\", \"CurCode\", \"PaymentTerm\", "
                "\"PaymentMethod\", \"PayType\", \"Salesman\", \"ShipTo\", \"DiscountRate\", \"Contact1\", \"Active\", "
                "\"CurrentBal\", \"CreditLtd\") values ('C2', 'Second Customer', '2 Quay Street', 'HKD', '30 DAYS', "
                "'CASH', '1', 'AMY', 'C1', 5, 'Mr Lee', 1, 100, 0)");
    }
    // Replaces any window the fixture holds, so a loop can open a fresh return each round.
    TfmInvoice& openReturn()
    {
        window = std::make_unique<TfmSR>();
        showActive(*window);
        return *window;
    }
    // A return of two lines for `client`, saved with No to the print question.
    void saveReturn(const QString& client)
    {
        add(client);
        addLine("S1", 1, 0);   // one box of 12
        addLine("S2", 0, 4);
        save();
        ASSERT_FALSE(window->isEditing());
    }
};

TEST_F(SalesReturnWindow, AReturnOnAnEmptiedCounterIsSR00001WithTheCustomersDefaultsAndPostsStockBackIn)
{
    // With the counter emptied, the first number is SR00001 and the counter moves to SR00002 at
    // Add.
    execute("update \"systemno\" set \"InvoiceReturnNo\" = null");
    TfmInvoice& form = openReturn();
    EXPECT_EQ(form.windowTitle(), "Sales Return Entry");
    form.BitBtnAdd->click();
    ASSERT_TRUE(form.isEditing());
    db::Table& h = dm->taSR;
    EXPECT_EQ(h.field(u"InvoiceNo").asString(), "SR00001");
    EXPECT_EQ(value("select \"InvoiceReturnNo\" from \"systemno\""), "SR00002");
    // Setting the field alone copies nothing; the closeUp signal below makes the window copy the
    // defaults.
    h.field(u"ClientCode").setString("C2");
    // The lookup closing on the choice: the window copies the customer's defaults itself.
    h.field(u"Saleman").clear();
    h.field(u"Contact").clear();
    // Emitted directly, as the lookup does when it closes on a choice.
    Q_EMIT form.wwDBLCDlgClientCode->closeUp(true);
    const std::pair<const char16_t*, QString> defaults[] = {
        {u"CurCode", "HKD"}, {u"ClientEName", "Second Customer"}, {u"PaymentTerm", "30 DAYS"}, {u"PaymentMethod", "CASH"},
        {u"Saleman", "AMY"}, {u"ShipTo", "C1"}, {u"DiscountRate", "5"}, {u"Contact", "Mr Lee"}};
    for (const auto& [field, expected] : defaults)
        EXPECT_EQ(h.field(field).asString(), expected) << QString::fromUtf16(field).toStdString();
    // The '30 DAYS' term gives a due date 30 days from today.
    EXPECT_EQ(h.field(u"DueDate").asDate(), QDate::currentDate().addDays(30));

    addLine("S1", 1, 0);
    addLine("S2", 0, 4);
    // The last line added is current, and its name was filled from S2's stock record.
    EXPECT_EQ(dm->taSRItem.field(u"InventoryName").asString(), "Paper");
    save();
    EXPECT_FALSE(form.isEditing());
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(count("SR", "\"InvoiceNo\" = 'SR00001'"), 1);
    EXPECT_EQ(count("SRItem", "\"InvoiceNo\" = 'SR00001'"), 2);
    // One SR-marked journal row per line. Stock rises by the 12 pieces of S1's box (100 to 112)
    // and by 4 of S2 (50 to 54).
    EXPECT_EQ(count("stockjnl", "\"BillNo\" = 'SR00001' and \"Reason\" = 'SR'"), 2);
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S1'"), 112);
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S2'"), 54);
    // One box at 110 plus four at 5 is 130; less C2's 5 per cent discount that is 123.5, taken off
    // C2's balance of 100.
    const double total = (110 + 4 * 5) * 0.95;
    EXPECT_NEAR(number("select \"CurrentBal\" from \"client\" where \"ClientCode\" = 'C2'"), 100 - total, 0.005);
    EXPECT_EQ(count("arunpay", "\"InvoiceNo\" = 'SR00001'"), 1);
}

TEST_F(SalesReturnWindow, AnInactiveCustomerIsTakenWithoutWarning)
{
    openReturn();
    saveReturn("C3");   // any "NotActive" box would fail as unexpected
    EXPECT_EQ(count("SR", "\"ClientCode\" = 'C3'"), 1);
}

TEST_F(SalesReturnWindow, AReturnAllocatedInAReceiptIsNotEditedNorDeleted)
{
    openReturn();
    saveReturn("C1");
    const QString number = dm->taSR.field(u"InvoiceNo").asString();
    // An ARPAID row naming the return counts as an allocation; the receipt number need not exist.
    execute("insert into \"ARPAID\" (\"InvoiceNo\", \"JnlNo\", \"Pay\") values (:n, 'A000009', 10)", {{"n", number}});
    // The SR table is dumped before both attempts and compared after, so neither refusal may
    // change a row.
    const QString before = dump("SR");
    messages.expect("EditRecord", Answer::Yes);
    // Yes to EditRecord is still followed by NoEdit, and the window stays in browse.
    messages.expect("NoEdit");
    window->BitBtnEdit->click();
    EXPECT_FALSE(window->isEditing());
    messages.expect("NoEdit");
    window->BitBtnDel->click();
    EXPECT_EQ(dump("SR"), before);
}

TEST_F(SalesReturnWindow, F10AndYesToThePrintQuestionOpenTheSalesReturnDialog)
{
    // NewFormat selects the newer invoice dialog, yet the return opens DlgSalesReturn either way.
    // The global is set back at the end.
    NewFormat = true;   // the invoice's newer dialog: never the return's
    openReturn();
    add();
    addLine("S1", 0, 2);
    messages.expect("PrintInvoice", Answer::Yes);
    modals.expect("DlgSalesReturn", [](QDialog& dialog) { dialog.reject(); });
    // Saving asks PrintInvoice, and Yes opens the return's dialog, rejected here.
    window->BitBtnSave->click();
    EXPECT_FALSE(window->isEditing());
    modals.expect("DlgSalesReturn", [](QDialog& dialog) { dialog.reject(); });
    // F10 in browse opens the same dialog.
    QTest::keyClick(window.get(), Qt::Key_F10);
    NewFormat = false;
}

// With the ledger link, today in no period or in a locked one is reported while adding, and the return
// stays in the window, numbered, for the clerk to date it in an open period.
TEST_F(SalesReturnWindow, AddingOnADayOutsideTheOpenPeriodsSaysSoAndKeepsTheReturn)
{
    // First case: the only period is in the past, so today is in none. Second: period 02 covers
    // today but is inactive, which reports it locked.
    const struct {
        const char* periods;
        const char* message;
    } cases[] = {
        {"('01', '2000-01-01', '2000-01-31', 1)", "NotInPeriod"},
        {"('01', '2000-01-01', '2000-01-31', 1), ('02', '2000-02-01', '2099-12-31', 0)", "PeriodLocked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // PERIOD and ACDEF are emptied each round, so linkLedger starts from nothing.
        execute("delete from \"PERIOD\"");
        execute("delete from \"ACDEF\"");
        linkLedger(c.periods);
        openReturn();
        messages.expect(c.message);
        window->BitBtnAdd->click();
        ASSERT_TRUE(window->isEditing());
        db::Table& h = dm->taSR;
        // The header stays in insert with a number and today's date, and focus goes to the date so
        // the clerk can change it.
        EXPECT_EQ(h.state(), db::State::Insert);
        EXPECT_FALSE(h.field(u"InvoiceNo").asString().isEmpty());
        EXPECT_EQ(h.field(u"InvoiceDate").asDate(), QDate::currentDate());
        EXPECT_TRUE(window->DBDateInvoiceDate->hasFocus());
        EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();

        // Dated inside period 01, the return saves and takes 01 as its Period.
        h.field(u"InvoiceDate").setDate(QDate(2000, 1, 15));
        h.field(u"ClientCode").setString("C2");
        addLine("S2", 0, 1);
        save();
        EXPECT_FALSE(window->isEditing());
        EXPECT_EQ(value("select \"Period\" || ' ' || \"InvoiceDate\" from \"SR\" where \"InvoiceNo\" = '" +
                        h.field(u"InvoiceNo").asString() + "'"),
                  "01 2000-01-15");
        // Destroys the window so the next round opens a new one.
        window.reset();
    }
}

TEST_F(SalesReturnWindow, TheCopySubmenuIsHiddenWithItsShortcutsAndThereIsNoLogonCommand)
{
    TfmInvoice& form = openReturn();
    auto* copies = form.findChild<QMenu*>("Copyfrom1");
    ASSERT_TRUE(copies);
    // The submenu is hidden, but its actions keep their shortcuts and stay on the window, so the
    // keys still reach them.
    EXPECT_FALSE(copies->menuAction()->isVisible());
    EXPECT_EQ(form.Quotation1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_TRUE(form.actions().contains(form.SalesOrder1));
    EXPECT_EQ(form.OtherInvioce1->text(), "Other Sales Return &Invioce");
    EXPECT_EQ(form.findChild<QMenu*>("Lanauge1")->title(), "&Lanauge");
    // The return window creates no log-on action at all.
    EXPECT_EQ(form.LoginasOtherUser1, nullptr);
    // Ctrl+Q outside Add: the copy says it cannot copy, as the invoice's.
    messages.expect("CantCopy");
    // Outside Add, Ctrl+Q only answers CantCopy.
    QTest::keyClick(&form, Qt::Key_Q, Qt::ControlModifier);
}

TEST_F(SalesReturnWindow, ANumberAnInvoiceHoldsInTheOpenItemsIsSkipped)
{
    execute("update \"systemno\" set \"InvoiceReturnNo\" = null");
    // SR00001 already stands in the open items, so the first free number is SR00002.
    execute("insert into \"arunpay\" (\"InvoiceNo\", \"ClientCode\") values ('SR00001', 'C1')");
    openReturn();
    add();
    EXPECT_EQ(dm->taSR.field(u"InvoiceNo").asString(), "SR00002");
    messages.expect("AbortRecord", Answer::Yes);
    window->BitBtnCancel->click();
}

TEST_F(SalesReturnWindow, CtrlBDoesNothingWhileThePopupsLanguageSubmenuSwitches)
{
    TfmInvoice& form = openReturn();
    // Ctrl+B leaves the language alone, while the popup submenu's second action switches to
    // allLanguages[1].
    QTest::keyClick(&form, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(lang::translator().language(), lang::Language::English);
    QMenu* languages = form.findChild<QMenu*>("Lanauge1");
    ASSERT_TRUE(languages);
    languages->actions().at(1)->trigger();
    EXPECT_EQ(lang::translator().language(), lang::allLanguages[1]);
    EXPECT_NE(form.windowTitle(), "Sales Return Entry");
    // The title changes and holds Chinese characters once that language is on.
    EXPECT_TRUE(ui::hasChinese(form.windowTitle()));
}

TEST_F(SalesReturnWindow, TheSavedReturnPrintsToAPdfWithItsNumberCustomerAndLines)
{
    if (!testsupport::havePdfText())
        GTEST_SKIP() << "poppler-utils is not installed";
    testsupport::CapturingReportRunner runner;
    openReturn();
    add("C2");
    const QString number = dm->taSR.field(u"InvoiceNo").asString();
    addLine("S1", 1, 0);
    addLine("S2", 0, 4);
    messages.expect("PrintInvoice", Answer::Yes);
    // The return's dialog prints just the saved return to the capturing runner, then closes.
    modals.expect("DlgSalesReturn", [&](QDialog& d) {
        auto& dialog = static_cast<TDlgSalesReturn&>(d);
        dialog.wwDBLCFrom->setText(number);
        dialog.wwDBLCTo->setText(number);
        dialog.BitBtnPrintClick();
        dialog.reject();
    });
    window->BitBtnSave->click();
    ASSERT_FALSE(window->isEditing());
    ASSERT_TRUE(errors.errors.empty()) << errors.errors.front();
    ASSERT_FALSE(runner.runs.empty());

    // The number, customer code, name, first address line and both stock names must all be in the
    // PDF text.
    EXPECT_TRUE(testsupport::containsAll(testsupport::pdfText(*runner.runs.back().pages),
                                         {number, "C2", "Second Customer", "2 Quay Street", "Pens", "Paper"}));
}

// The copy shortcuts work on the return with the copy submenu hidden: a quotation without the lines'
// marks and discounts, a sales order's outstanding lines without its text lines, another return without
// the lines' remarks.
TEST_F(SalesReturnWindow, CtrlQOAndICopyAQuotationAnOrderAndAnotherReturnByTheirKeys)
{
    // Q1's S1 line carries a remark and discounts, which the copy must drop.
    execute("insert into \"quot\" (\"QuotNo\", \"ClientCode\", \"CurCode\", \"CurRate\", \"DiscountRate\") "
            "values ('Q1', 'C1', 'HKD', 1, 5)");
    execute("insert into \"quotitem\" (\"QuotNo\", \"ItemNo\", \"InventoryCode\", \"InventoryName\", \"ItemRemark\", "
            "\"Qty\", \"UnitQty\", \"LargeQty\", \"SmallQty\", \"SmallUnit\", \"LargeUnit\", \"UnitPrice\", "
            "\"ForUnitPrice\", \"ItemDiscount\", \"ItemDiscountAmount\") values "
            "('Q1', 1, 'S1', 'Pens', 'Blue', 24, 2, 2, 0, 'PCS', 'BOX', 110, 110, 10, 22), "
            "('Q1', 2, 'S2', 'Paper', '', 5, 5, 0, 5, 'REAM', '', 5, 5, 0, 0)");
    execute("insert into \"SO\" (\"OrderNo\", \"ClientCode\", \"CurCode\", \"CurRate\") values ('SO1', 'C1', 'HKD', 1)");
    execute("insert into \"soitem\" (\"OrderNo\", \"ItemNo\", \"InventoryCode\", \"InventoryName\", \"Qty\", \"UnitQty\", "
            "\"ShipedQty\", \"UnitPrice\", \"ForUnitPrice\") values "
            "('SO1', 1, 'S1', 'Pens', 30, 30, 10, 10, 10), ('SO1', 2, 'S2', 'Paper', 10, 10, 10, 5, 5), "
            "('SO1', 3, '', 'Deliver before noon', 0, 0, 0, 0, 0)");
    TfmInvoice& form = openReturn();
    db::Table& lines = dm->taSRItem;
    // Lists every line as code/quantity, in table order.
    auto codes = [&] {
        QStringList found;
        for (lines.first(); !lines.eof(); lines.next())
            found << lines.field(u"InventoryCode").asString() + QLatin1Char('/') + lines.field(u"Qty").asString();
        return found.join(QLatin1Char(' '));
    };
    // Accepts whatever row the lookup has current.
    auto okInDialog = [](QDialog& dialog) { static_cast<ui::LookupDialog&>(dialog).BitBtnOK->click(); };

    add();
    modals.expect("wwLpDlgQuot", okInDialog);
    messages.expect("CopyQuot", Answer::Yes);
    // Ctrl+Q still copies Q1 after the CopyQuot confirmation, with the submenu hidden.
    QTest::keyClick(&form, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(dm->taSR.field(u"QuotationCode").asString(), "Q1");
    EXPECT_EQ(codes(), "S1/24 S2/5");
    lines.first();
    EXPECT_EQ(lines.field(u"Marks").asString(), "") << "the quotation line's remark is the invoice's mark only";
    EXPECT_EQ(lines.field(u"ItemDiscount").asFloat(), 0);
    EXPECT_EQ(lines.field(u"ItemDiscountAmount").asFloat(), 0);
    // Cancelled, so nothing of the quotation copy is saved, as the SR count confirms.
    messages.expect("AbortRecord", Answer::Yes);
    form.BitBtnCancel->click();
    EXPECT_EQ(count("SR"), 0);

    add();
    modals.expect("wwLpDlgSO", okInDialog);
    messages.expect("CopyOrder", Answer::Yes);
    QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    // Only S1's outstanding 20 is copied; S2, fully shipped, and the text line are left out.
    EXPECT_EQ(codes(), "S1/20") << "only the outstanding line; no text line";
    save();
    ASSERT_FALSE(form.isEditing());
    const QString first = dm->taSR.field(u"InvoiceNo").asString();
    // Saving puts the 20 back into stock: 100 becomes 120.
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S1'"), 120);
    // Gives the saved return's lines a remark, so the next copy can show that remarks are not
    // carried.
    execute("update \"SRItem\" set \"ItemRemark\" = 'Torn box'");

    add();
    modals.expect("wwLpDlgInv", okInDialog);
    messages.expect("CopyInvoice", Answer::Yes);
    QTest::keyClick(&form, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(codes(), "S1/20");
    lines.first();
    EXPECT_EQ(lines.field(u"ItemRemark").asString(), "");
    save();
    ASSERT_FALSE(form.isEditing());
    const QString second = dm->taSR.field(u"InvoiceNo").asString();
    EXPECT_NE(second, first);
    EXPECT_EQ(count("SRItem", "\"InvoiceNo\" = '" + second + "' and \"InventoryCode\" = 'S1' and \"Qty\" = 20"), 1);
    // The second return adds another 20 to S1, for 140.
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S1'"), 140);
}

// The return's number taken by another copy meanwhile: saved under the next one, its lines and its
// stock-journal rows with it, nothing left under the number taken.
TEST_F(SalesReturnWindow, ARenumberedReturnCarriesItsLinesAndJournalRows)
{
    openReturn();
    add("C1");
    const QString taken = dm->taSR.field(u"InvoiceNo").asString();
    // The number the message must name as the replacement.
    const QString next = IncrementCode(taken, 20);
    addLine("S1", 1, 0);
    addLine("S2", 0, 4);
    // Another connection takes the number between Add and save.
    anotherUser()->execute("insert into \"SR\" (\"InvoiceNo\") values (:n)", {{"n", taken}});
    messages.expect("Number " + taken + " was used by other, system will use " + next + " to replace " + taken +
                        ", do you want to save record?",
                    Answer::Yes);
    save();
    ASSERT_FALSE(window->isEditing());
    ASSERT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(testsupport::rowsText(database(), "select \"InvoiceNo\", \"ItemNo\", \"InventoryCode\" from \"SRItem\" "
                                                "order by \"ItemNo\"")
                  .toStdString(),
              (next + "|1|S1|\n" + next + "|2|S2|\n").toStdString());
    // The stock journal follows the new number too; S1's one box is 12 pieces.
    EXPECT_EQ(testsupport::rowsText(database(), "select \"BillNo\", \"Reason\", \"InventoryCode\", \"Qty\" from \"stockjnl\" "
                                                "order by \"InventoryCode\"")
                  .toStdString(),
              (next + "|SR|S1|12|\n" + next + "|SR|S2|4|\n").toStdString());
    // The open-item row exists only under the new number.
    EXPECT_EQ(count("arunpay", "\"InvoiceNo\" = '" + next + "'"), 1);
    EXPECT_EQ(count("arunpay", "\"InvoiceNo\" = '" + taken + "'"), 0);
    // Stock is counted once: 100 plus 12.
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S1'"), 112);
}

// Typed into the return's stock cell as a scanner types, with the reader on: a bar code takes its item's
// code, name and units; a stock code is still a code; anything else is refused.
TEST_F(SalesReturnWindow, ACodeScannedIntoTheStockCellTakesTheRightItem)
{
    execute("update \"stock\" set \"StockBarCode\" = '4890001' where \"StockCode\" = 'S1'");
    // The expected refusal is the translated InvaildStockCode text in the current language.
    const QString invalid = lang::text(LANG_KEY("InvaildStockCode"));
    const struct {
        QString typed, code, name, unit, error;
    } cases[] = {
        {"4890001", "S1", "Pens", "PCS", {}},
        {"S2", "S2", "Paper", "REAM", {}},
        {"0000000", "", "", "", invalid},
    };
    // UseBarCodeReader is a global, set for the loop and cleared after it.
    UseBarCodeReader = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        openReturn();
        add();
        // Each accepted case saves one line; the stock checks after the loop show 4 added to S1
        // and to S2.
        typeIntoNewStockCell(c.typed, c.error.isEmpty(), 4);
        db::Table& line = dm->taSRItem;
        EXPECT_EQ(line.field(u"InventoryCode").asString(), c.code);
        EXPECT_EQ(line.field(u"InventoryName").asString(), c.name);
        EXPECT_EQ(line.field(u"SmallUnit").asString(), c.unit);
        EXPECT_EQ(errors.errors.empty() ? QString() : QString::fromStdString(errors.errors.front()), c.error);
        if (c.error.isEmpty()) {
            line.post();
            save();
            EXPECT_EQ(value("select \"InventoryCode\" from \"SRItem\" where \"InvoiceNo\" = '" +
                            dm->taSR.field(u"InvoiceNo").asString() + "'"),
                      c.code);
        } else {
            // A refused code leaves the line empty, so the line is cancelled and the return
            // aborted with Yes.
            line.cancel();
            messages.expect("AbortRecord", Answer::Yes);
            window->BitBtnCancel->click();
        }
        // Destroys the window so each case starts fresh.
        window.reset();
    }
    UseBarCodeReader = false;
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S1'"), 104);
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S2'"), 54);
}

}  // namespace

// The purchase return window end to end: a new return saved with its numbers (the payables series shared
// with vendor invoices), the period checked at Add, inactive vendors taken, the refusal of an allocated
// return, the language menu without hot keys, the copy from another return, re-saving every return, the
// ledger link and the print command.
#include "VendorInvoiceWindowTest.h"

#include "platform/ui/DBLookupDialogCombo.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/LookupDialog.h"

#include <QMenu>
#include <QTest>

namespace {

using Answer = ui::MessageAnswer;

// Fixture for the return window, built on VendorInvoiceWindowTest, whose helpers (open, add,
// addLine, save, value, number, count, execute) every test here calls.
class PurchaseReturnWindow : public VendorInvoiceWindowTest {
protected:
    // Reads StockOnHand for one stock code through number(). The code is pasted into the SQL
    // literal with arg(), so it must not contain a quote.
    double onHand(const char* item)
    {
        return number(QStringLiteral("select \"StockOnHand\" from \"stock\" where \"StockCode\" = '%1'").arg(item));
    }
    // Reads the vendor's CurrentBal. Tests compare it with sums of line amounts; for example, V1
    // ends at 6 * 4 - 63 = -39 in the first test.
    double balance(const char* vendor)
    {
        return number(QStringLiteral("select \"CurrentBal\" from \"vendor\" where \"VendorCode\" = '%1'").arg(vendor));
    }
    // A stored return of 10 reams from V1 at 3.00, its journal row and open item as posted.
    void saveReturnOfTenReams(const QString& vendor = QStringLiteral("V1"))
    {
        add(vendor);
        // Ten small units of S2, going by the first test, where addLine("S1", 1, 0) is one box
        // that posts -12.
        addLine("S2", 0, 10);
        save();
        // A failed ASSERT returns only from this helper, so the calling test goes on, and its own
        // later expectations then fail.
        ASSERT_TRUE(errors.errors.empty()) << errors.errors.front();
    }
};

TEST_F(PurchaseReturnWindow, AReturnAfterAVendorInvoiceTakesOutStockAndContinuesThePayablesSeries)
{
    // Emptied counters: the windows' own first numbers count.
    execute("insert into \"systemno\" (\"PurchaseNo\", \"PurchaseReturnNo\", \"APVoucherNo\") values ('', '', '')");
    // The vendor invoice comes first: six units of S1 at 4.00, which takes AP000001 from the
    // shared counter.
    open();
    add();
    addLine("S1", 0, 6);
    save();
    EXPECT_EQ(value("select \"APJnlNo\" from \"purchase\""), "AP000001");
    // Closes the invoice window so that openReturn() starts its own window.
    window.reset();

    openReturn();
    add();
    db::Table& h = dm->taVR;
    EXPECT_EQ(h.field(u"InvoiceNo").asString(), "VR000001");
    EXPECT_EQ(h.field(u"APJnlNo").asString(), "AP000002");
    EXPECT_EQ(h.field(u"DueDate").asDate(), QDate::currentDate().addDays(30));
    // The counters have already moved on at Add, before any save. The return took VR000001 and the
    // next AP number, AP000002, after the invoice's AP000001.
    EXPECT_EQ(value("select \"PurchaseReturnNo\" || ' ' || \"APVoucherNo\" from \"systemno\""), "VR000002 AP000003");
    addLine("S1", 1, 0);   // a box of 12 at the vendor's last price per box, else the item's 48.00
    EXPECT_EQ(dm->taVrItem.field(u"ForUnitPrice").asFloat(), 48);
    addLine("S2", 0, 5);
    save();
    ASSERT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_FALSE(window->isEditing());

    // One box of S1 at 48.00 plus five reams of S2 at 3.00 gives 63.00. This appears as TotalDr,
    // as the -63.0 open item, and as the drop in V1's balance.
    const double total = 48 + 5 * 3;
    EXPECT_EQ(count("VRItem", "\"InvoiceNo\" = 'VR000001'"), 2);
    EXPECT_EQ(value("select group_concat(\"InventoryCode\" || ':' || \"Qty\", ' ') from "
                    "(select * from \"stockjnl\" where \"Reason\" = 'VR' and \"BillNo\" = 'VR000001' order by \"ItemNo\")"),
              "S1:-12.0 S2:-5.0");
    // S1 starts at 20, the invoice adds 6 and the return takes out the box of 12, leaving 14.
    EXPECT_EQ(onHand("S1"), 20 + 6 - 12);
    // S2 falls from 50 by the 5 reams returned.
    EXPECT_EQ(onHand("S2"), 45);
    EXPECT_EQ(number("select \"AvgePurPrice\" from \"stock\" where \"StockCode\" = 'S2'"), 3) << "no cost moves";
    // V1 owed 24 from the invoice; returning 63 leaves -39.
    EXPECT_DOUBLE_EQ(balance("V1"), 6 * 4 - total);
    EXPECT_EQ(value("select \"TotalDr\" || ' ' || \"TotalCr\" || ' ' || \"Source\" from \"apjnl\" where \"BillNo\" = 'VR000001'"),
              "63.0 0.0 VR");
    EXPECT_EQ(value("select \"ItemTotal\" || ' ' || \"Type\" from \"apunpay\" where \"InvoiceNo\" = 'VR000001'"), "-63.0 VR");
    EXPECT_EQ(number("select \"TaxAmount\" from \"VR\""), 0);
    EXPECT_EQ(count("vlastpri", "\"InvoiceNo\" = 'VR000001'"), 0);
}

TEST_F(PurchaseReturnWindow, WithTheLedgerLinkAddReportsThePeriodAndTheReturnStaysInInsert)
{
    // The first period ends in 2000, before today, and gives NotInPeriod. The second spans today
    // but has 0 as its last value and gives PeriodLocked.
    const struct Case {
        const char* periods;
        const char* message;
    } cases[] = {
        {"('01', '2000-01-01', '2000-01-31', 1)", "NotInPeriod"},
        {"('01', '2000-01-01', '2099-12-31', 0)", "PeriodLocked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Both tables are cleared in each case, so the previous case's period and account rows do
        // not carry over.
        execute("delete from \"PERIOD\"");
        execute("delete from \"ACDEF\"");
        linkLedger(c.periods);
        openReturn();
        EXPECT_EQ(dm->taJnl.master(), &dm->dsVR);
        EXPECT_EQ(dm->taJnl.masterFields().toLower(), "apjnlno");
        // The message does not stop Add: the header still enters insert with today's date and a
        // number. It is then cancelled.
        messages.expect(c.message);
        window->BitBtnAdd->click();
        EXPECT_TRUE(window->isEditing());
        EXPECT_EQ(dm->taVR.state(), db::State::Insert);
        EXPECT_EQ(dm->taVR.field(u"InvoiceDate").asDate(), QDate::currentDate());
        EXPECT_FALSE(dm->taVR.field(u"InvoiceNo").asString().isEmpty());
        ASSERT_TRUE(errors.errors.empty()) << errors.errors.front();
        cancel();
        // Dropping the window lets the next case open a fresh one under the new ledger rows.
        window.reset();
    }
}

TEST_F(PurchaseReturnWindow, AnInactiveVendorIsTakenWithoutAWord)
{
    openReturn();
    add(QStringLiteral("V3"));   // no message expected: any would fail the test
    // Focus moves from the vendor combo to the contact edit and queued events are run, so anything
    // done when the combo loses focus has happened before PaymentTerm is read.
    window->wwDBLCDlgVendorCode->setFocus();
    window->DBEditContact->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(dm->taVR.field(u"PaymentTerm").asString(), "30 DAYS");
    addLine("S2", 0, 2);
    save();
    ASSERT_TRUE(errors.errors.empty()) << errors.errors.front();
    // Two reams at 3.00 returned to V3 give a balance of -6.
    EXPECT_DOUBLE_EQ(balance("V3"), -6);
}

TEST_F(PurchaseReturnWindow, EditOfAnAllocatedReturnIsRefusedAndDecliningTheQuestionSaysNothing)
{
    openReturn();
    saveReturnOfTenReams();
    // Answering No to the question leaves the window in browse with no further message.
    messages.expect("EditRecord", Answer::No);
    window->BitBtnEdit->click();
    EXPECT_FALSE(window->isEditing());
    // An appaid row naming this return marks it allocated. From then on, Yes to EditRecord leads
    // to NoEdit, and Delete also shows NoEdit, leaving the single VR row.
    execute("insert into \"appaid\" (\"JnlNo\", \"ItemNo\", \"InvoiceNo\") values ('P1', 1, :n)",
            {{"n", dm->taVR.field(u"InvoiceNo").asString()}});
    messages.expect("EditRecord", Answer::Yes);
    messages.expect("NoEdit");
    window->BitBtnEdit->click();
    EXPECT_FALSE(window->isEditing());
    messages.expect("NoEdit");
    window->BitBtnDel->click();
    EXPECT_EQ(count("VR"), 1);
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
}

TEST_F(PurchaseReturnWindow, TheLanguageMenuSwitchesWhileCtrlBEAndSDoNothing)
{
    TfmVR& form = openReturn();
    EXPECT_EQ(form.windowTitle(), "Purchase Return Entry");
    // Each of Ctrl+B, Ctrl+S and Ctrl+E is pressed, and the language stays English after each.
    for (Qt::Key key : {Qt::Key_B, Qt::Key_S, Qt::Key_E}) {
        QTest::keyClick(&form, key, Qt::ControlModifier);
        EXPECT_EQ(lang::translator().language(), lang::Language::English);
    }
    EXPECT_EQ(form.LoginasOtherUser1, nullptr);
    // The menu is looked up by its object name exactly as spelled.
    auto* languages = form.findChild<QMenu*>("Lanauge1");
    ASSERT_TRUE(languages);
    // Three actions: index 1 switches to Traditional Chinese, and index 0 switches back to
    // English.
    ASSERT_EQ(languages->actions().size(), 3);
    languages->actions()[1]->trigger();
    EXPECT_EQ(lang::translator().language(), lang::Language::TraditionalChinese);
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("採購退貨輸入"));
    EXPECT_EQ(form.OtherVendorInvoice1->text(), QString::fromUtf8("從其他採購退貨單複製(&I)"));
    // Ctrl+E still does nothing once the language is Chinese.
    QTest::keyClick(&form, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(lang::translator().language(), lang::Language::TraditionalChinese);
    languages->actions()[0]->trigger();
    EXPECT_EQ(form.windowTitle(), "Purchase Return Entry");
}

// One copy: from another return, as a top-level command; no order copy.
TEST_F(PurchaseReturnWindow, AnotherReturnIsCopiedWithItsOrderNumberAndNoOrderLinks)
{
    // The source return: from V2 in USD at rate 7.5, with one line of four S2 tied to order PO7,
    // item 3.
    execute("insert into \"VR\" (\"InvoiceNo\", \"APJnlNo\", \"VendorCode\", \"InvoiceDate\", \"CurCode\", \"CurRate\", "
            "\"PONo\", \"Contact\", \"InvoiceMemo\") values ('VR000090', 'AP000090', 'V2', '2026-03-01', 'USD', 7.5, "
            "'PO7', 'Ms Wong', 'Damaged')");
    execute("insert into \"VRItem\" (\"InvoiceNo\", \"ItemNo\", \"PONo\", \"POItemNo\", \"InventoryCode\", \"InventoryName\", "
            "\"Qty\", \"UnitQty\", \"LargeQty\", \"SmallQty\", \"UnitPrice\", \"ForUnitPrice\", \"NetItemAmount\") "
            "values ('VR000090', 1, 'PO7', 3, 'S2', 'Paper', 4, 4, 0, 4, 7.5, 1, 30)");
    TfmVR& form = openReturn();
    // The window has no order copy command and no Copy from submenu; the copy is a top-level
    // command only.
    EXPECT_EQ(form.PurchaseOrder1, nullptr);
    EXPECT_EQ(form.findChild<QMenu*>("Copyfrom1"), nullptr);
    EXPECT_EQ(form.OtherVendorInvoice1->text(), "Copy from Other Purchase Return &Invoice");
    messages.expect("CantCopy");
    // Outside Add, triggering the copy gives only CantCopy.
    form.OtherVendorInvoice1->trigger();   // only while adding

    add();
    // OK takes the lookup's current row; the fields checked below show it was VR000090.
    modals.expect("wwLpDlgPur", [](QDialog& dialog) {
        auto& lookup = static_cast<ui::LookupDialog&>(dialog);
        lookup.BitBtnOK->click();
    });
    messages.expect("CopyInvoice", Answer::Yes);
    form.OtherVendorInvoice1->trigger();
    ASSERT_TRUE(errors.errors.empty()) << errors.errors.front();
    db::Table& h = dm->taVR;
    EXPECT_EQ(h.field(u"VendorCode").asString(), "V2");
    EXPECT_EQ(h.field(u"PONo").asString(), "PO7");
    EXPECT_EQ(h.field(u"CurRate").asFloat(), 7.5);
    EXPECT_EQ(h.field(u"InvoiceMemo").asString(), "Damaged");
    db::Table& l = dm->taVrItem;
    ASSERT_EQ(l.recordCount(), 1);
    l.first();
    EXPECT_EQ(l.field(u"InventoryCode").asString(), "S2");
    EXPECT_EQ(l.field(u"Qty").asFloat(), 4);
    // The line's order link is cleared (PONo null, POItemNo 0), while the header keeps PONo PO7.
    EXPECT_TRUE(l.field(u"PONo").isNull());
    EXPECT_EQ(l.field(u"POItemNo").asFloat(), 0);
    save();
    ASSERT_TRUE(errors.errors.empty()) << errors.errors.front();
    // Returning four of S2 from 50 leaves 46.
    EXPECT_EQ(onHand("S2"), 46);
}

TEST_F(PurchaseReturnWindow, ResavingAllReturnsAtAForeignRateChangesNoBalanceOrOpenItem)
{
    openReturn();
    // Six returns from V2 of 1 to 6 units of S1. min(InvoiceNo) below therefore picks the first.
    for (int i = 0; i < 6; ++i) {
        add(QStringLiteral("V2"));
        addLine("S1", 0, 1 + i);
        save();
    }
    ASSERT_TRUE(errors.errors.empty()) << errors.errors.front();
    // A vendor payment used the first return as a credit.
    execute("update \"apunpay\" set \"Paid\" = \"Paid\" - 2, \"ForPaid\" = \"ForPaid\" - 0.25 where \"InvoiceNo\" = "
            "(select min(\"InvoiceNo\") from \"apunpay\")");
    // Snapshot taken as text, so the comparison is exact: V2's balance, each open item with its
    // paid figures, the journal totals and S1's stock.
    auto figures = [this] {
        return std::vector<QString>{
            value("select \"CurrentBal\" from \"vendor\" where \"VendorCode\" = 'V2'"),
            value("select group_concat(\"InvoiceNo\" || ':' || \"ItemTotal\" || ':' || \"Paid\" || ':' || \"ForPaid\", ' ') "
                  "from (select * from \"apunpay\" order by \"InvoiceNo\")"),
            value("select group_concat(\"TotalDr\", ' ') from (select * from \"apjnl\" order by \"BillNo\")"),
            value("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S1'"),
        };
    };
    const std::vector<QString> before = figures();
    // Answering Yes resaves all six; ResaveMode must be off again afterwards.
    messages.expect("Resave", Answer::Yes);
    window->ResaveAllVendorInvoice1->trigger();
    ASSERT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_FALSE(ResaveMode);
    // Nothing changes, including the first return's partly used Paid -2 and ForPaid -0.25.
    EXPECT_EQ(figures(), before);
    EXPECT_EQ(count("VR"), 6);
}

TEST_F(PurchaseReturnWindow, F10OpensThePurchaseReturnDialog)
{
    openReturn();
    saveReturnOfTenReams();
    EXPECT_EQ(window->PrintInvoice1->shortcut(), QKeySequence(Qt::Key_F10));
    // The dialog is rejected at once; the test needs only that F10's command opens it.
    modals.expect("DlgPurchaseReturn", [](QDialog& dialog) { dialog.reject(); });
    window->PrintInvoice1->trigger();
}

}  // namespace

// The invoice window's refusals, log-on as another user, re-saving every invoice and the language keys.
#include "InvoiceWindowTest.h"

#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/DBLookupDialogCombo.h"
#include "platform/ui/LookupDialog.h"

#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>

namespace {

using Answer = ui::MessageAnswer;

// Drives the invoice window through its refusals and side paths: user rights, Save refusals,
// closing while writing, ledger-period locks, logging on as another user, re-saving every invoice
// with Ctrl+F9, the language hot keys and the header fields' exit rules. Each test sets up data
// with SQL or through the data module's tables and queues the message keys it expects, in the
// order the window raises them. It then presses the window's buttons or keys and checks both the
// database and the window's state. The fixture adds two helpers: one saves an invoice with a
// single line, the other makes a CLERK user current with chosen rights. InvoiceFields reuses this
// fixture for the field tests.
class InvoiceRules : public InvoiceWindowTest {
protected:
    // Adds an invoice for the default customer with one line of `small` small units of `item` and
    // saves it. A failed assertion here marks the test failed but only returns from this helper.
    void saveInvoice(const QString& item, double small)
    {
        add();
        addLine(item, 0, small);
        save();
        ASSERT_FALSE(window->isEditing());
    }
    // Inserts rather than updates, so a test calls it at most once. New and Delete are always 0 in
    // the rights row; only Read and Edit vary.
    void clerkWith(bool read, bool edit)
    {
        execute("insert into \"NUser\" (\"USERID\", \"NAME\") values ('CLERK', 'Clerk')");
        execute("insert into \"NRight\" (\"UserID\", \"FID\", \"Read\", \"New\", \"Edit\", \"Delete\", \"INV\") "
                "values ('CLERK', 11000, :r, 0, :e, 0, 1)",
                {{"r", read}, {"e", edit}});
        // The current user is global state, so tests set SUPERVISOR back themselves to regain
        // every right.
        CurrentUserID = QStringLiteral("CLERK");
    }
};

// The checks come in a fixed order: rights first, then whether a record exists, then the edit
// question, then the allocation lock, then the delete itself.
TEST_F(InvoiceRules, RefusalsComeInOrderAndChangeNothing)
{
    open();
    // No rights at all: each command stops at its right.
    clerkWith(true, false);
    // With Read only, Add, Edit and Delete all stop at NoRight, before the missing record is even
    // looked at.
    for (QPushButton* button : {window->BitBtnAdd, window->BitBtnEdit, window->BitBtnDel}) {
        messages.expect("NoRight");
        button->click();
    }
    // As supervisor with no invoice yet saved, Edit and Delete get past the rights check and stop
    // at NoRecord.
    CurrentUserID = QStringLiteral("SUPERVISOR");
    messages.expect("NoRecord");
    window->BitBtnEdit->click();
    messages.expect("NoRecord");
    window->BitBtnDel->click();

    saveInvoice("S1", 6);
    messages.expect("EditRecord", Answer::No);
    window->BitBtnEdit->click();
    EXPECT_FALSE(window->isEditing());
    // A receipt allocated to the invoice: it can be neither edited nor deleted.
    execute("insert into \"ARPAID\" (\"JnlNo\", \"InvoiceNo\", \"Pay\") values ('R000001', 'I000001', 10)");
    // With a receipt allocated to the invoice, Edit asks its question first and then refuses.
    // Delete refuses without asking.
    messages.expect("EditRecord", Answer::Yes);
    messages.expect("NoEdit");
    window->BitBtnEdit->click();
    messages.expect("NoEdit");
    window->BitBtnDel->click();
    EXPECT_FALSE(window->isEditing());
    // With the allocation removed, the delete goes through. The 6 pieces of S1 come back, so stock
    // returns to 100 and the client's balance to 0.
    execute("delete from \"ARPAID\"");

    messages.expect("DeleteRecord", Answer::Yes);
    window->BitBtnDel->click();
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(count("invoice"), 0);
    EXPECT_EQ(count("stockjnl"), 0);
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S1'"), 100);
    EXPECT_EQ(number("select \"CurrentBal\" from \"client\" where \"ClientCode\" = 'C1'"), 0);
}

// Every refusal of Save keeps the invoice in the window, unsaved, with the focus on what to mend.
TEST_F(InvoiceRules, SaveRefusalsKeepTheInvoiceUnsaved)
{
    // Customer C4 carries a currency code that the null-key case expects to be replaced by the
    // company's currency at rate 1.
    execute("insert into \"client\" (\"ClientCode\", \"EName\", \"CurCode\", \"Active\") values ('C4', 'Euro', 'EUR', 1)");
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const struct Case {
        // A null key marks the one case that must save; that invoice is then deleted so later
        // cases start with no invoice.
        const char* key;   // the refusal; none: the save goes through
        std::function<void()> before, prepare;   // before the window opens; the invoice typed
    } cases[] = {
        {"InputClient", {}, [this] { add(QString()); addLine("S1", 0, 1); }},
        {"NoItem", {}, [this] { add(); }},
        {"InputCur", {}, [this] { add(); addLine("S1", 0, 1); dm->taInvoice.field(u"CurRate").setFloat(0); }},
        {"NotActive", {}, [this] {
             // Queued before the customer is chosen, because the warning is raised on choosing C3,
             // ahead of the refusal at Save.
             messages.expect("NotActive");   // said when the customer is chosen, refused at Save
             add(QStringLiteral("C3"));
             addLine("S1", 0, 1);
         }},
        // A currency the currency table does not hold: the company's at 1.
        {nullptr, {}, [this] {
             add(QStringLiteral("C4"));
             addLine("S1", 0, 1);
             EXPECT_EQ(dm->taInvoice.field(u"CurCode").asString(), "HKD");
             EXPECT_EQ(dm->taInvoice.field(u"CurRate").asFloat(), 1);
         }},
        {"NotInPeriod", [this] { linkLedger("('01', '2000-01-01', '2000-01-31', 1)"); },
         [this] { add(); addLine("S1", 0, 1); }},
        {"PeriodLocked",
         [this, today] {
             execute(QStringLiteral("insert into \"PERIOD\" (\"Period\", \"StartDate\", \"EndDate\", \"Active\") "
                                    "values ('02', '%1', '%1', 0)").arg(today));
         },
         [this] { add(); addLine("S1", 0, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key ? c.key : "unknown currency");
        // Runs before open() so that the window reads the changed period or ledger tables when it
        // is built.
        if (c.before)
            c.before();
        open();
        c.prepare();
        if (!c.key) {
            save();
            EXPECT_FALSE(window->isEditing());
            EXPECT_EQ(value("select \"CurCode\" || ' ' || \"CurRate\" from \"invoice\""), "HKD 1.0");
            messages.expect("DeleteRecord", Answer::Yes);
            window->BitBtnDel->click();
            window.reset();
            continue;
        }
        // Exactly one message is expected per refusal; the window must stay editing, with neither
        // an invoice nor journal rows written.
        messages.expect(QString::fromLatin1(c.key));
        window->BitBtnSave->click();
        EXPECT_TRUE(window->isEditing());
        EXPECT_EQ(count("invoice"), 0);
        EXPECT_EQ(count("stockjnl"), 0);
        messages.expect("AbortRecord", Answer::Yes);
        window->BitBtnCancel->click();
        // A fresh window for each case, so no case sees the editing state or focus left by
        // another.
        window.reset();
    }
}

// The window's close button while an invoice is being written passes through Cancel and its question.
TEST_F(InvoiceRules, ClosingTheWindowWhileWritingRunsCancel)
{
    open();
    add();
    addLine("S1", 0, 2);
    // close() goes through the same AbortRecord question as Cancel. No vetoes the close.
    messages.expect("AbortRecord", Answer::No);
    window->close();
    EXPECT_TRUE(window->isVisible()) << "No keeps the invoice in the window";
    EXPECT_TRUE(window->isEditing());

    messages.expect("AbortRecord", Answer::Yes);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->isEditing());
    EXPECT_EQ(count("invoice"), 0);
    EXPECT_EQ(count("stockjnl"), 0);
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S1'"), 100);
    EXPECT_EQ(value("select \"InvoiceNo\" from \"systemno\""), "I000001") << "the number is given back";
}

TEST_F(InvoiceRules, WithTheLedgerLinkAClosedPeriodLocksEditAndDelete)
{
    // Period 01, stored with Active 0, covers the inserted invoice's date, while period 02 is the
    // active one.
    linkLedger("('01', '2026-01-01', '2026-01-31', 0), ('02', '2026-02-01', '2026-02-28', 1)");
    execute("insert into \"invoice\" (\"InvoiceNo\", \"ARJnlNo\", \"ClientCode\", \"InvoiceDate\", \"Period\") "
            "values ('I000009', 'A000009', 'C1', '2026-01-15', '01')");
    open();
    EXPECT_TRUE(dm->GLLink);
    messages.expect("PeriodLocked");
    window->BitBtnEdit->click();
    messages.expect("PeriodLocked");
    window->BitBtnDel->click();
    EXPECT_FALSE(window->isEditing());
    EXPECT_EQ(count("invoice"), 1);
}

TEST_F(InvoiceRules, TheLedgerLinesAreUnlinkedFromTheInvoiceWhenTheWindowCloses)
{
    linkLedger("('01', '2026-01-01', '2026-12-31', 1)");
    // The journal table's master is kept so we can check that closing the window restores it
    // exactly.
    db::DataSource* before = dm->taJnl.master();
    open();
    EXPECT_EQ(dm->taJnl.master(), &dm->dsInvoice);
    EXPECT_EQ(dm->taJnl.masterFields(), "ARJnlNo");
    window.reset();
    EXPECT_EQ(dm->taJnl.master(), before);
    EXPECT_TRUE(dm->taInvItem.filtered() == false) << "nor are the invoice lines left filtered";
}

TEST_F(InvoiceRules, ANewUserWithoutTheReadRightClosesTheWindowAndDropsTheInvoice)
{
    QString status;
    // The log-on hook is replaced so the switch to CLERK happens without a dialog. CLERK has no
    // rights row, so the Read check fails.
    documents::EntryWindow::logonAsOtherUser() = [](QWidget*) {
        CurrentUserID = QStringLiteral("CLERK");
        return true;
    };
    documents::EntryWindow::showUserStatus() = [&](const QString& text) { status = text; };
    open();
    add();
    addLine("S1", 0, 2);
    messages.expect("NoRight");
    window->LoginasOtherUser1->trigger();
    // Both hooks are cleared right after the trigger so that later tests see the default
    // behaviour.
    documents::EntryWindow::logonAsOtherUser() = nullptr;
    documents::EntryWindow::showUserStatus() = nullptr;
    EXPECT_EQ(status, "User: CLERK");
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->isEditing());
    EXPECT_EQ(count("invoice"), 0);
    // The dropped invoice never took a number, so the counter still offers the first one.
    EXPECT_EQ(value("select \"InvoiceNo\" from \"systemno\""), "I000001");
}

TEST_F(InvoiceRules, ResavingEveryInvoiceLeavesBalancesAndOpenItemsAsTheyWere)
{
    open();
    // Odd i uses S1 and even i uses S2, with quantity i: 25 pieces of S1 and 30 reams of S2 go out
    // over ten invoices.
    for (int i = 1; i <= 10; ++i)
        saveInvoice(i % 2 ? "S1" : "S2", i);
    // Concatenates client rows, open items, stock on hand, each invoice's date and balance, and
    // the journal's row count and quantity sum. Any change the re-save makes shows up as a string
    // difference.
    auto figures = [&] {
        return dump("client") + dump("arunpay") +
               value("select group_concat(\"StockOnHand\") from \"stock\"") +
               value("select group_concat(\"InvoiceDate\" || \"Balance\") from \"invoice\"") +
               value("select count(*) || sum(\"Qty\") from \"stockjnl\"");
    };
    const QString before = figures();

    // Ctrl+F9 checks rights before it asks anything, so CLERK gets NoRight and no Resave question.
    clerkWith(true, false);
    messages.expect("NoRight");
    QTest::keyClick(window.get(), Qt::Key_F9, Qt::ControlModifier);
    CurrentUserID = QStringLiteral("SUPERVISOR");
    messages.expect("Resave", Answer::Yes);
    QTest::keyClick(window.get(), Qt::Key_F9, Qt::ControlModifier);
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    // ResaveMode is global and must be cleared once the run ends, or later saves would behave as
    // re-saves.
    EXPECT_FALSE(ResaveMode);
    EXPECT_EQ(figures(), before);
}

// With the ledger link installed later, an old invoice without a period lies in no period: the re-save
// stops there and leaves it as it was stored.
TEST_F(InvoiceRules, AResaveStoppedByAnInvoiceInNoPeriodLeavesItAsStored)
{
    // The only period is February 2026, and the inserted invoice is dated 2020 with no Period
    // value, so it falls in no period.
    linkLedger("('02', '2026-02-01', '2026-02-28', 1)");
    execute("insert into \"invoice\" (\"InvoiceNo\", \"ARJnlNo\", \"ClientCode\", \"InvoiceDate\", \"CurCode\", "
            "\"CurRate\") values ('I000009', 'A000009', 'C1', '2020-01-15', 'HKD', 1)");
    const QString before = dump("invoice");
    open();
    // The Resave question is answered first; the period refusal then stops the run on that
    // invoice.
    messages.expect("Resave", Answer::Yes);
    messages.expect("NotInPeriod");
    QTest::keyClick(window.get(), Qt::Key_F9, Qt::ControlModifier);
    EXPECT_FALSE(ResaveMode);
    EXPECT_EQ(dm->taInvoice.state(), db::State::Browse);
    EXPECT_EQ(dm->taInvoice.field(u"InvoiceDate").asDate(), QDate(2020, 1, 15));
    EXPECT_EQ(dump("invoice"), before);
    // Add being enabled shows that the window returned to plain browse rather than staying
    // mid-run.
    EXPECT_TRUE(window->BitBtnAdd->isEnabled());
}

TEST_F(InvoiceRules, CtrlBSwitchesEveryCaptionAndTheGridColumns)
{
    open();
    // Ctrl+B switches the language and Ctrl+E switches back. The grid header is checked after each
    // switch to show that the columns follow as well.
    QTest::keyClick(window.get(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("發票輸入"));
    EXPECT_EQ(window->BitBtnAdd->text(), QString::fromUtf8("新增(&A)"));
    EXPECT_EQ(window->PageControl1->tabText(1), QString::fromUtf8("送貨資料"));
    EXPECT_EQ(window->findChild<QLabel*>("LabelInvoiceNo")->text(), QString::fromUtf8("發票編號："));
    EXPECT_EQ(window->wwDBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("存貨編號"));
    EXPECT_EQ(window->PrintInvoice1->text(), QString::fromUtf8("列印發票(&P)"));
    QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(window->wwDBGrid1->model()->headerData(1, Qt::Horizontal).toString(), "Stock Code");
}

// A lookup dialog opened after switches shows the language of the moment it opens, whichever language
// the window was built or last opened the dialog in.
TEST_F(InvoiceRules, TheCustomerLookupDialogShowsTheCurrentLanguage)
{
    open();
    add();
    const struct {
        Qt::Key hotKey;
        const char *heading, *searchBy, *ok;
    } switches[] = {
        {Qt::Key_B, "客戶編號", "搜尋欄位(&B)：", "確定(&O)"},
        {Qt::Key_E, "Customer Code", "Search &by:", "&OK"},
        {Qt::Key_S, "客户编号", "搜索字段(&B)：", "确定(&O)"},
    };
    // Each hot key switches the language before the dialog button is clicked. The modal handler
    // checks the heading, the search combo, its label and the OK button, then cancels so nothing
    // is chosen.
    for (const auto& expected : switches) {
        QTest::keyClick(window.get(), expected.hotKey, Qt::ControlModifier);
        modals.expect("wwDBLCDlgClientCode", [&](QDialog& d) {
            auto& dialog = static_cast<ui::LookupDialog&>(d);
            EXPECT_EQ(dialog.grid->model()->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8(expected.heading));
            EXPECT_EQ(dialog.cbSearchBy->itemText(0), QString::fromUtf8(expected.heading));
            EXPECT_EQ(dialog.findChild<QLabel*>("LabelSearchBy")->text(), QString::fromUtf8(expected.searchBy));
            EXPECT_EQ(dialog.BitBtnOK->text(), QString::fromUtf8(expected.ok));
            dialog.BitBtnCancel->click();
        });
        window->wwDBLCDlgClientCode->button()->click();
    }
    // The language is switched back to English so that later tests start in it.
    QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
    messages.expect("AbortRecord", Answer::Yes);
    window->BitBtnCancel->click();
}

}  // namespace

namespace {

// Shares the fixture and its helpers, and groups the tests of what happens when a header field or
// the grid is left.
class InvoiceFields : public InvoiceRules {};

TEST_F(InvoiceFields, ATypedNumberInUseBecomesTheNextFreeOneUnasked)
{
    // X100 and X101 are taken, so a typed X100 moves past both to X102. No message is queued, so
    // any question would fail the test.
    execute("insert into \"invoice\" (\"InvoiceNo\", \"ClientCode\") values ('X100', 'C1'), ('X101', 'C1')");
    open();
    add();
    window->DBEditInvoiceNo->setFocus();
    QApplication::processEvents();
    window->DBEditInvoiceNo->selectAll();
    QTest::keyClicks(window->DBEditInvoiceNo, "X100");
    window->DBEditContact->setFocus();   // leaving the field
    QApplication::processEvents();
    EXPECT_EQ(dm->taInvoice.field(u"InvoiceNo").asString(), "X102");
    messages.expect("AbortRecord", Answer::Yes);
    window->BitBtnCancel->click();
}

TEST_F(InvoiceFields, NoLineIsEnteredWithoutACurrencyAndRate)
{
    open();
    add();
    // With the rate at 0, moving into the grid raises InputCur and sends the focus to the currency
    // combo instead.
    dm->taInvoice.field(u"CurRate").setFloat(0);
    messages.expect("InputCur");
    window->wwDBGrid1->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(window->wwDBLCCurCode->hasFocus());
    messages.expect("AbortRecord", Answer::Yes);
    window->BitBtnCancel->click();
}

TEST_F(InvoiceFields, DiscountAmountsSetTheirRatesAndAnUntouchedAmountKeepsItsRate)
{
    open();
    add();
    addLine("S1", 0, 20);   // 20 x 10 = 200
    db::Table& h = dm->taInvoice;
    // An amount of 10 on a total of 200 gives a rate of 10 / 200 × 100 = 5. The rate also reaches
    // the first line's stock-journal row.
    h.field(u"DiscountAmount").setFloat(10);
    window->discountAmount1Exit();
    EXPECT_DOUBLE_EQ(h.field(u"DiscountRate").asFloat(), 5);
    EXPECT_DOUBLE_EQ(dm->taStockJnl.lookup("BillNo;ItemNo;Reason", {"I000001", 1, "Invoice"}, "TotalDisRate1").toDouble(), 5);
    // A rate of a third gives an amount in cents that is not exactly rate x total: left, it stays.
    h.field(u"DiscountRate").setFloat(100.0 / 3);
    // The rate exit sets an amount rounded to cents. The amount exit that follows sees an
    // unchanged amount and so keeps 33.33… instead of reckoning it back from the cents.
    window->discountRate1Exit();
    window->discountAmount1Exit();
    EXPECT_DOUBLE_EQ(h.field(u"DiscountRate").asFloat(), 100.0 / 3);
    // The second rate with no first moves into the first.
    h.field(u"DiscountRate").setFloat(0);
    h.field(u"DiscountAmount").setFloat(0);
    h.field(u"DiscountRate2").setFloat(4);
    window->discountRate2Exit();
    EXPECT_DOUBLE_EQ(h.field(u"DiscountRate").asFloat(), 4);
    EXPECT_DOUBLE_EQ(h.field(u"DiscountRate2").asFloat(), 0);
    EXPECT_DOUBLE_EQ(h.field(u"DiscountAmount2").asFloat(), 0);
    messages.expect("AbortRecord", Answer::Yes);
    window->BitBtnCancel->click();
}

// The discount typed after a line was changed is reckoned on the changed line.
TEST_F(InvoiceFields, LeavingTheGridPostsTheChangedLineBeforeADiscountIsTyped)
{
    open();
    add();
    addLine("S2", 0, 20);   // 20 reams at 5.00 = 100.00
    db::Table& line = dm->taInvItem;
    window->wwDBGrid1->setFocus(Qt::OtherFocusReason);
    line.edit();
    line.field(u"ForUnitPrice").setFloat(6);   // 120.00
    // Leaving the grid posts the edited line first, so the total already counts 20 × 6 = 120.
    window->DBEditDiscountAmount->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(line.state(), db::State::Browse);
    EXPECT_DOUBLE_EQ(dm->taInvoice.field(u"ForeignItemTotal").asFloat(), 120);
    window->DBEditDiscountAmount->selectAll();
    // 12 off 120 gives a rate of 12 / 120 × 100 = 10.
    QTest::keyClicks(window->DBEditDiscountAmount, "12");
    window->DBEditDeposit->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(dm->taInvoice.field(u"DiscountRate").asFloat(), 10);
    save();
    EXPECT_FALSE(window->isEditing());
    EXPECT_EQ(value("select \"DiscountAmount\" from \"invoice\""), "12");
}

}  // namespace

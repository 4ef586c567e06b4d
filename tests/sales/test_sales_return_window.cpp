// The sales return window: the invoice window configured for SR.db, end to end on an installer folder.
#include "InvoiceWindowTest.h"

#include "sales/TfmSR.h"

#include "platform/ui/DBLookupDialogCombo.h"
#include "platform/ui/LayoutReview.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace {

using Answer = ui::MessageAnswer;

class SalesReturnWindow : public InvoiceWindowTest {
protected:
    SalesReturnWindow()
    {
        execute("insert into \"client\" (\"ClientCode\", \"EName\", \"EAdd1\", \"CurCode\", \"PaymentTerm\", "
                "\"PaymentMethod\", \"PayType\", \"Salesman\", \"ShipTo\", \"DiscountRate\", \"Contact1\", \"Active\", "
                "\"CurrentBal\", \"CreditLtd\") values ('C2', 'Second Customer', '2 Quay Street', 'HKD', '30 DAYS', "
                "'CASH', '1', 'AMY', 'C1', 5, 'Mr Lee', 1, 100, 0)");
    }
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
    execute("update \"systemno\" set \"InvoiceReturnNo\" = null");
    TfmInvoice& form = openReturn();
    EXPECT_EQ(form.windowTitle(), "Sales Return Entry");
    form.BitBtnAdd->click();
    ASSERT_TRUE(form.isEditing());
    db::Table& h = dm->taSR;
    EXPECT_EQ(h.field(u"InvoiceNo").asString(), "SR00001");
    EXPECT_EQ(value("select \"InvoiceReturnNo\" from \"systemno\""), "SR00002");
    h.field(u"ClientCode").setString("C2");
    // The lookup closing on the choice: the window copies the customer's defaults itself.
    h.field(u"Saleman").clear();
    h.field(u"Contact").clear();
    Q_EMIT form.wwDBLCDlgClientCode->closeUp(true);
    const std::pair<const char16_t*, QString> defaults[] = {
        {u"CurCode", "HKD"}, {u"ClientEName", "Second Customer"}, {u"PaymentTerm", "30 DAYS"}, {u"PaymentMethod", "CASH"},
        {u"Saleman", "AMY"}, {u"ShipTo", "C1"}, {u"DiscountRate", "5"}, {u"Contact", "Mr Lee"}};
    for (const auto& [field, expected] : defaults)
        EXPECT_EQ(h.field(field).asString(), expected) << QString::fromUtf16(field).toStdString();
    EXPECT_EQ(h.field(u"DueDate").asDate(), QDate::currentDate().addDays(30));

    addLine("S1", 1, 0);
    addLine("S2", 0, 4);
    EXPECT_EQ(dm->taSRItem.field(u"InventoryName").asString(), "Paper");
    save();
    EXPECT_FALSE(form.isEditing());
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(count("SR", "\"InvoiceNo\" = 'SR00001'"), 1);
    EXPECT_EQ(count("SRItem", "\"InvoiceNo\" = 'SR00001'"), 2);
    EXPECT_EQ(count("stockjnl", "\"BillNo\" = 'SR00001' and \"Reason\" = 'SR'"), 2);
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S1'"), 112);
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S2'"), 54);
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
    execute("insert into \"ARPAID\" (\"InvoiceNo\", \"JnlNo\", \"Pay\") values (:n, 'A000009', 10)", {{"n", number}});
    const QString before = dump("SR");
    messages.expect("EditRecord", Answer::Yes);
    messages.expect("NoEdit");
    window->BitBtnEdit->click();
    EXPECT_FALSE(window->isEditing());
    messages.expect("NoEdit");
    window->BitBtnDel->click();
    EXPECT_EQ(dump("SR"), before);
}

TEST_F(SalesReturnWindow, F10AndYesToThePrintQuestionOpenTheSalesReturnDialog)
{
    NewFormat = true;   // the invoice's newer dialog: never the return's
    openReturn();
    add();
    addLine("S1", 0, 2);
    messages.expect("PrintInvoice", Answer::Yes);
    modals.expect("DlgSalesReturn", [](QDialog& dialog) { dialog.reject(); });
    window->BitBtnSave->click();
    EXPECT_FALSE(window->isEditing());
    modals.expect("DlgSalesReturn", [](QDialog& dialog) { dialog.reject(); });
    QTest::keyClick(window.get(), Qt::Key_F10);
    NewFormat = false;
}

TEST_F(SalesReturnWindow, AddingOnADayInNoPeriodWithTheLedgerLinkSaysNotInPeriod)
{
    linkLedger("('01', '2000-01-01', '2000-01-31', 1)");
    openReturn();
    messages.expect("NotInPeriod");
    window->BitBtnAdd->click();
    EXPECT_FALSE(window->isEditing());
    EXPECT_EQ(count("SR"), 0);
}

TEST_F(SalesReturnWindow, TheCopySubmenuIsHiddenWithItsShortcutsAndThereIsNoLogonCommand)
{
    TfmInvoice& form = openReturn();
    auto* copies = form.findChild<QMenu*>("Copyfrom1");
    ASSERT_TRUE(copies);
    EXPECT_FALSE(copies->menuAction()->isVisible());
    EXPECT_EQ(form.Quotation1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_TRUE(form.actions().contains(form.SalesOrder1));
    EXPECT_EQ(form.OtherInvioce1->text(), "Other Sales Return &Invioce");
    EXPECT_EQ(form.findChild<QMenu*>("Lanauge1")->title(), "&Lanauge");
    EXPECT_EQ(form.LoginasOtherUser1, nullptr);
    // Ctrl+Q outside Add: the copy says it cannot copy, as the invoice's.
    messages.expect("CantCopy");
    QTest::keyClick(&form, Qt::Key_Q, Qt::ControlModifier);
}

TEST_F(SalesReturnWindow, ANumberAnInvoiceHoldsInTheOpenItemsIsSkipped)
{
    execute("update \"systemno\" set \"InvoiceReturnNo\" = null");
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
    QTest::keyClick(&form, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(lang::translator().language(), lang::Language::English);
    QMenu* languages = form.findChild<QMenu*>("Lanauge1");
    ASSERT_TRUE(languages);
    languages->actions().at(1)->trigger();
    EXPECT_EQ(lang::translator().language(), lang::allLanguages[1]);
    EXPECT_NE(form.windowTitle(), "Sales Return Entry");
    EXPECT_TRUE(ui::hasChinese(form.windowTitle()));
}

}  // namespace

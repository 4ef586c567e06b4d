// F6 from the invoice window into the master files: the master opens through the menu's gate (here a
// stand-in that moves the master's table as a clerk would), and its current row comes into the invoice
// only while the invoice is written.
#include "InvoiceWindowTest.h"

#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/DBLookupDialogCombo.h"

#include <QTest>

namespace {

using Answer = ui::MessageAnswer;

class InvoiceMasters : public InvoiceWindowTest {
protected:
    InvoiceMasters()
    {
        execute("insert into \"currency\" (\"CurCode\", \"CurRate\", \"EName\") values ('USD', 8, 'US Dollar')");
        execute("insert into \"terms\" (\"TermsCode\", \"PaymentTerms\", \"PaymentDays\") values ('60 DAYS', 'Sixty days', 60)");
        execute("insert into \"pmethods\" (\"PaymentMethodCode\", \"PaymentMethod\") values ('CHEQUE', 'Cheque')");
        execute("insert into \"staff\" (\"StaffCode\", \"Name\") values ('AMY', 'Amy')");
        documents::EntryWindow::openMasterWindow() = [this](const QString& windowClass) {
            opened << windowClass;
            if (!granted)
                return false;
            if (chooseInMaster)
                chooseInMaster();
            return true;
        };
    }
    ~InvoiceMasters() override { documents::EntryWindow::openMasterWindow() = nullptr; }

    void pressF6(QWidget* control)
    {
        control->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(control, Qt::Key_F6);
    }

    QStringList opened;
    bool granted = true;
    std::function<void()> chooseInMaster;
};

TEST_F(InvoiceMasters, TheChosenMasterRowComesIntoTheInvoice)
{
    open();
    add();
    addLine("S2", 0, 2);   // 5 a ream in HKD
    db::Table& h = dm->taInvoice;
    struct Case {
        QWidget* control;
        QString windowClass;
        db::Table* master;
        QString key, code, field;
    } cases[] = {
        {window->DBEditClientEName, "TfmClient", &dm->taClient, "ClientCode", "C1", "ClientCode"},
        {window->wwDBLCPaymentMethod, "TfmMethod", &dm->taPayment, "PaymentMethodCode", "CHEQUE", "PaymentMethod"},
        {window->wwDBLCSaleman, "TfmStaff", &dm->taStaff, "StaffCode", "AMY", "Saleman"},
        {window->wwDBLCPaymentTerm, "TfmTerms", &dm->taTerms, "TermsCode", "60 DAYS", "PaymentTerm"},
        {window->wwDBLCCurCode, "TfmCurrency", &dm->taCurrency, "CurCode", "USD", "CurCode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windowClass.toStdString());
        opened.clear();
        chooseInMaster = [&] { ASSERT_TRUE(c.master->locate(c.key, {c.code})); };
        pressF6(c.control);
        EXPECT_EQ(opened, QStringList{c.windowClass});
        EXPECT_EQ(h.field(c.field).asString(), c.code);
    }
    // What follows a master's row: the due date from the term, the rate and the foreign prices from the
    // currency.
    EXPECT_EQ(h.field(u"DueDate").asDate(), h.field(u"InvoiceDate").asDate().addDays(60));
    EXPECT_EQ(h.field(u"CurRate").asFloat(), 8);
    dm->taInvItem.first();
    EXPECT_EQ(dm->taInvItem.field(u"ForUnitPrice").asFloat(), 0.625);

    // The item grid: the stock item comes into the current line, which goes on to its quantity.
    dm->taInvItem.append();
    chooseInMaster = [&] { ASSERT_TRUE(dm->taStock.locate("StockCode", {"S1"})); };
    opened.clear();
    expectQuantity(1, 0);
    pressF6(window->wwDBGrid1);
    EXPECT_EQ(opened, QStringList{"TfmStock"});
    EXPECT_EQ(dm->taInvItem.field(u"InventoryCode").asString(), "S1");
    EXPECT_EQ(dm->taInvItem.field(u"InventoryName").asString(), "Pens");
    EXPECT_EQ(dm->taInvItem.field(u"SmallUnit").asString(), "PCS");
    EXPECT_EQ(dm->taInvItem.field(u"LargeUnit").asString(), "BOX");
    EXPECT_EQ(dm->taInvItem.field(u"Qty").asFloat(), 12);
    dm->taInvItem.cancel();
    messages.expect("AbortRecord", Answer::Yes);
    window->BitBtnCancel->click();
}

TEST_F(InvoiceMasters, ARefusedOrBrowsedMasterChangesNothing)
{
    open();
    add();
    chooseInMaster = [&] { ASSERT_TRUE(dm->taPayment.locate("PaymentMethodCode", {"CHEQUE"})); };
    granted = false;   // the gate said "NoRight", or the master file is not built
    const QString method = dm->taInvoice.field(u"PaymentMethod").asString();
    pressF6(window->wwDBLCPaymentMethod);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(dm->taInvoice.field(u"PaymentMethod").asString(), method);
    messages.expect("AbortRecord", Answer::Yes);
    window->BitBtnCancel->click();

    // In browse mode the master opens for looking only.
    granted = true;
    pressF6(window->wwDBLCPaymentMethod);
    EXPECT_EQ(opened.size(), 2);
    EXPECT_FALSE(window->isEditing());
}

}  // namespace

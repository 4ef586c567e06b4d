// The vendor invoice window's own rules: the discount fields, a vendor change that brings another rate,
// the inactive vendor warning, re-saving every purchase, the language keys, the ledger link while the
// window is open and the print command.
#include "VendorInvoiceWindowTest.h"

#include "platform/ui/DBLookupCombo.h"
#include "data/dmMDataGlobals.h"
#include "purchasing/PurchaseDocumentPrintDialog.h"
#include "purchasing/TDlgPurchase.h"
#include "platform/report/PageModel.h"
#include "tests/support/CapturingReportRunner.h"

#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupDialogCombo.h"
#include "platform/ui/TfmProStatus.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {

using Answer = ui::MessageAnswer;

class VendorInvoiceRules : public VendorInvoiceWindowTest {};

TEST_F(VendorInvoiceRules, ATypedDiscountAmountGivesItsRateAgain)
{
    enum Exit { Rate2, Amount1, Amount2 };
    struct Case {
        const char* name;
        double total, rate1, amount1, rate2, amount2;
        Exit exit;
        double rate1After, rate2After, amount1After;
    } cases[] = {
        {"amount typed", 200, 0, 10, 0, 0, Amount1, 5, 0, 10},
        {"rate 2 alone moves to rate 1", 200, 0, 0, 2, 3, Rate2, 2, 0, 4},
        // 10 % of 33.35 is stored as 3.34: left untouched it keeps its rate.
        {"untouched amount", 33.35, 10, 3.34, 0, 0, Amount1, 10, 0, 3.34},
        {"second amount typed", 200, 5, 10, 0, 19, Amount2, 5, 10, 10},
        // The first discount takes the whole total: the second rate has no base and stays.
        {"zero base", 200, 0, 200, 2, 5, Amount1, 100, 2, 200},
        {"no total", 0, 3, 10, 0, 0, Amount1, 3, 0, 10},
    };
    open();
    add();
    db::Table& h = dm->taPurchase;
    for (const Case& c : cases) {
        h.field(u"ForeignItemTotal").setFloat(c.total);
        h.field(u"DiscountRate").setFloat(c.rate1);
        h.field(u"DiscountAmount").setFloat(c.amount1);
        h.field(u"DiscountRate2").setFloat(c.rate2);
        h.field(u"DiscountAmount2").setFloat(c.amount2);
        switch (c.exit) {
        case Rate2: window->discountRate2Exit(); break;
        case Amount1: window->discountAmount1Exit(); break;
        case Amount2: window->discountAmount2Exit(); break;
        }
        EXPECT_DOUBLE_EQ(h.field(u"DiscountRate").asFloat(), c.rate1After) << c.name;
        EXPECT_DOUBLE_EQ(h.field(u"DiscountRate2").asFloat(), c.rate2After) << c.name;
        EXPECT_DOUBLE_EQ(h.field(u"DiscountAmount").asFloat(), c.amount1After) << c.name;
    }
    cancel();
}

TEST_F(VendorInvoiceRules, AVendorWithAnotherRatePricesTheLinesAgain)
{
    open();
    add();
    addLine("S2", 0, 10);   // 10 reams at 3.00
    EXPECT_EQ(dm->taPurchase.field(u"ForeignItemTotal").asFloat(), 30);
    dm->taPurchase.field(u"VendorCode").setString("V2");   // in US dollars at 7.8
    EXPECT_EQ(dm->taPurchase.field(u"CurCode").asString(), "USD");
    EXPECT_DOUBLE_EQ(dm->taPurchase.field(u"CurRate").asFloat(), 7.8);
    dm->taPurItem.first();
    EXPECT_DOUBLE_EQ(dm->taPurItem.field(u"ForUnitPrice").asFloat(), 3 / 7.8);
    EXPECT_DOUBLE_EQ(dm->taPurchase.field(u"ForeignItemTotal").asFloat(), 3.85);
    save();
    ASSERT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_DOUBLE_EQ(number("select \"CurrentBal\" from \"vendor\" where \"VendorCode\" = 'V2'"), 30.03);
}

TEST_F(VendorInvoiceRules, AnInactiveVendorIsReportedOncePerChoiceAndNeverSwallowsSave)
{
    open();
    add();
    window->wwDBLCDlgVendorCode->setFocus();
    messages.expect("NotActive");   // by the vendor's check as it is chosen
    dm->taPurchase.field(u"VendorCode").setString("V3");
    window->DBEditContact->setFocus();   // leaving the lookup says it no more
    QCoreApplication::processEvents();

    dm->taPurchase.field(u"VendorCode").setString("V1");
    window->wwDBLCDlgVendorCode->setFocus();
    messages.expect("NotActive");
    dm->taPurchase.field(u"VendorCode").setString("V3");
    // Clicking Save from the lookup: no warning on the way, the save goes on to its own checks.
    messages.expect("NoItem");
    QTest::mouseClick(window->BitBtnSave, Qt::LeftButton);
    EXPECT_TRUE(window->isEditing());
    cancel();

    // A stored purchase of the inactive vendor: leaving its lookup in Edit warns, once.
    execute("insert into \"purchase\" (\"InvoiceNo\", \"APJnlNo\", \"VendorCode\", \"InvoiceDate\", \"CurCode\", "
            "\"CurRate\") values ('V000100', 'AP000100', 'V3', '2026-03-01', 'HKD', 1)");
    dm->taPurchase.refresh();
    dm->taPurchase.last();
    messages.expect("EditRecord", Answer::Yes);
    window->BitBtnEdit->click();
    ASSERT_TRUE(window->isEditing());
    window->wwDBLCDlgVendorCode->setFocus();
    messages.expect("NotActive");
    window->DBEditContact->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), window->wwDBLCDlgVendorCode->lineEdit());   // back on the vendor
    window->DBEditContact->setFocus();
    cancel();
}

// F6 on the vendor opens the vendor file through the menu's gate; the vendor the clerk leaves it on comes
// into the purchase with its currency, rate and terms, the contact typed for this purchase stays.
TEST_F(VendorInvoiceRules, TheVendorLeftInTheVendorFileComesIntoThePurchase)
{
    QStringList opened;
    documents::EntryWindow::openMasterWindow() = [&](const QString& windowClass) {
        opened << windowClass;
        dm->taVendor.locate("VendorCode", {"V2"});
        return true;
    };
    open();
    add();
    addLine("S2", 0, 10);
    db::Table& h = dm->taPurchase;
    h.field(u"Contact").setString("Ms Chan");
    window->DBEditVendorEName->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(window->DBEditVendorEName, Qt::Key_F6);
    documents::EntryWindow::openMasterWindow() = nullptr;
    ASSERT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(opened, QStringList{"TfmVendor"});
    EXPECT_EQ(h.field(u"VendorCode").asString(), "V2");
    EXPECT_EQ(h.field(u"CurCode").asString(), "USD");
    EXPECT_DOUBLE_EQ(h.field(u"CurRate").asFloat(), 7.8);
    EXPECT_EQ(h.field(u"Contact").asString(), "Ms Chan");
    EXPECT_EQ(h.field(u"DueDate").asDate(), QDate::currentDate().addDays(30));
    dm->taPurItem.first();
    EXPECT_DOUBLE_EQ(dm->taPurItem.field(u"ForUnitPrice").asFloat(), 3 / 7.8);   // priced again at its rate
    cancel();
}

// Choosing in the vendor lookup's list (its close-up) brings the vendor's contact as well.
TEST_F(VendorInvoiceRules, AVendorChosenFromTheListBringsItsContactCurrencyAndTerms)
{
    open();
    add();
    db::Table& h = dm->taPurchase;
    ASSERT_TRUE(dm->taVendor.locate("VendorCode", {"V2"}));
    h.field(u"VendorCode").setString("V2");
    window->vendorChosen();
    EXPECT_EQ(h.field(u"Contact").asString(), "Mr Lee");
    EXPECT_EQ(h.field(u"CurCode").asString(), "USD");
    EXPECT_DOUBLE_EQ(h.field(u"CurRate").asFloat(), 7.8);
    EXPECT_EQ(h.field(u"PaymentTerm").asString(), "30 DAYS");
    EXPECT_EQ(h.field(u"DueDate").asDate(), QDate::currentDate().addDays(30));
    cancel();
}

// A vendor code typed into the lookup and left with Tab is a choice of that vendor, as one picked from the
// list is; a code of no vendor is refused with the lookup's message and stays to be mended.
TEST_F(VendorInvoiceRules, AVendorCodeTypedAndLeftWithTabIsTakenAsAChoice)
{
    execute("update \"vendor\" set \"Contact1\" = 'Ms Wong' where \"VendorCode\" = 'V2'");
    open();
    add();
    db::Table& h = dm->taPurchase;
    QLineEdit* typed = window->wwDBLCDlgVendorCode->lineEdit();
    const auto typeAndTab = [&](const QString& code) {
        typed->setFocus(Qt::TabFocusReason);
        typed->selectAll();
        QTest::keyClicks(typed, code);
        QTest::keyClick(typed, Qt::Key_Tab);
        QCoreApplication::processEvents();
    };

    typeAndTab("v2");
    EXPECT_EQ(h.field(u"VendorCode").asString(), "V2");
    EXPECT_EQ(h.field(u"Contact").asString(), "Ms Wong");
    EXPECT_EQ(h.field(u"CurCode").asString(), "USD");
    EXPECT_DOUBLE_EQ(h.field(u"CurRate").asFloat(), 7.8);
    EXPECT_EQ(h.field(u"DueDate").asDate(), QDate::currentDate().addDays(30));
    EXPECT_NE(QApplication::focusWidget(), typed) << "Tab went on";
    ASSERT_TRUE(errors.errors.empty()) << errors.errors.front();

    typeAndTab("V9");
    EXPECT_EQ(errors.errors, std::vector<std::string>{"'V9' is not in the list"});
    EXPECT_EQ(h.field(u"VendorCode").asString(), "V2");
    EXPECT_EQ(typed->text(), "V9");
    EXPECT_EQ(QApplication::focusWidget(), typed) << "kept to be mended";
    cancel();
}

TEST_F(VendorInvoiceRules, ResavingAllPurchasesAtAForeignRateChangesNoBalance)
{
    open();
    for (int i = 0; i < 10; ++i) {
        add(QStringLiteral("V2"));
        addLine("S1", 1, i);
        save();
    }
    ASSERT_TRUE(errors.errors.empty()) << errors.errors.front();
    auto figures = [this] {
        return std::vector<QString>{
            value("select \"CurrentBal\" from \"vendor\" where \"VendorCode\" = 'V2'"),
            value("select group_concat(\"InvoiceNo\" || ':' || \"ItemTotal\" || ':' || \"Paid\" || ':' || \"ForeignItemTotal\", ' ') "
                  "from (select * from \"apunpay\" order by \"InvoiceNo\")"),
            value("select group_concat(\"TotalCr\", ' ') from (select * from \"apjnl\" order by \"BillNo\")"),
            value("select \"StockOnHand\" || ':' || \"AvgePurPrice\" from \"stock\" where \"StockCode\" = 'S1'"),
        };
    };
    const std::vector<QString> before = figures();
    messages.expect("Resave", Answer::Yes);
    window->ResaveAllVendorInvoice1->trigger();
    ASSERT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_FALSE(ResaveMode);
    EXPECT_EQ(figures(), before);
    EXPECT_EQ(count("purchase"), 10);
}

TEST_F(VendorInvoiceRules, CtrlBSwitchesEveryCaptionAndTheGridColumns)
{
    open();
    QTest::keyClick(window.get(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("供應商發票輸入"));
    EXPECT_EQ(window->BitBtnSave->text(), QString::fromUtf8("儲存(&S)"));
    EXPECT_EQ(window->PageControl1->tabText(1), QString::fromUtf8("備註"));
    EXPECT_EQ(window->findChild<QLabel*>("LabelVendorCode")->text(), QString::fromUtf8("供應商編號"));
    EXPECT_EQ(window->wwDBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("存貨編號"));
    EXPECT_EQ(window->OtherVendorInvoice1->text(), QString::fromUtf8("其他供應商發票(&I)"));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(window->wwDBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("存货编号"));
    QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(window->wwDBGrid1->model()->headerData(1, Qt::Horizontal).toString(), "Stock Code");
    EXPECT_EQ(window->windowTitle(), "Vendor Invoice Entry");
}

TEST_F(VendorInvoiceRules, TheLedgerLinesFollowThePurchaseOnlyWhileTheWindowIsOpen)
{
    linkLedger("('01', '2000-01-01', '2099-12-31', 1)");
    db::DataSource* before = dm->taJnl.master();
    const QString beforeFields = dm->taJnl.masterFields();
    open();
    EXPECT_TRUE(dm->GLLink);
    EXPECT_EQ(dm->taJnl.master(), &dm->dsPurchase);
    EXPECT_EQ(dm->taJnl.masterFields().toLower(), "apjnlno");
    window.reset();
    EXPECT_EQ(dm->taJnl.master(), before);
    EXPECT_EQ(dm->taJnl.masterFields(), beforeFields);
}

TEST_F(VendorInvoiceRules, F10AndYesToThePrintQuestionOpenThePrintDialogByNewFormat)
{
    open();
    add();
    addLine("S2", 0, 1);
    window->PrintInvoice1->trigger();   // nothing while writing
    NewFormat = true;
    QString shownFrom;
    messages.expect("PrintInvoice", Answer::Yes);
    modals.expect("DlgNewPurchase", [&](QDialog& dialog) {
        shownFrom = static_cast<TDlgNewPurchase&>(dialog).wwDBLCFrom->text();
        dialog.reject();
    });
    window->BitBtnSave->click();
    EXPECT_FALSE(window->isEditing());
    // The dialog starts on the invoice just saved.
    EXPECT_EQ(shownFrom, dm->taPurchase.field(u"InvoiceNo").asString());
    EXPECT_FALSE(shownFrom.isEmpty());
    NewFormat = false;
    modals.expect("DlgPurchase", [](QDialog& dialog) { dialog.reject(); });
    window->PrintInvoice1->trigger();
    // The older dialog leaves the window's tables open.
    EXPECT_TRUE(dm->taPurchase.active());
    EXPECT_TRUE(dm->taCompany.active());
}


// Yes to the print question prints exactly the invoice just saved; a run over every invoice, by either
// dialog, leaves the window on it with its tables open and its tax as it was (the tax needs the company).
TEST_F(VendorInvoiceRules, PrintingAfterSavingPrintsThatInvoiceAndLeavesTheWindowOnItWithItsTax)
{
    execute("update \"company\" set \"TaxType\" = 'C', \"TaxIsBeforeDisc\" = 1");
    execute("insert into \"tax\" (\"TaxCode\", \"TaxRate\") values ('VAT', 10)");
    testsupport::CapturingReportRunner runner;
    open();
    add();
    addLine("S2", 0, 2);
    save();
    const QString first = window->header().field(u"InvoiceNo").asString();
    add();
    addLine("S2", 0, 5);
    NewFormat = true;
    const QString printed[] = {"ppDBTextInvoiceNo", "ppInvoiceNo"};   // the newer and the older layouts' number
    QString saved;
    double tax = 0;
    auto printTwice = [&](int layout) {
        return [&, layout](QDialog& shown) {
            auto& dialog = static_cast<documents::DocumentPrintDialog&>(shown);
            saved = window->header().field(u"InvoiceNo").asString();
            tax = window->header().field(u"TempTaxAmount").asFloat();
            dialog.BitBtnPreviewClick();
            EXPECT_EQ(runner.runs.back().pages->texts(printed[layout]), QStringList({saved}));
            dialog.wwDBLCFrom->setText(QString());
            dialog.wwDBLCTo->setText(QString());
            dialog.BitBtnPreviewClick();
            EXPECT_EQ(runner.runs.back().pages->texts(printed[layout]), QStringList({first, saved}));
            dialog.reject();
        };
    };
    messages.expect("PrintInvoice", Answer::Yes);
    modals.expect("DlgNewPurchase", printTwice(0));
    window->BitBtnSave->click();
    NewFormat = false;
    modals.expect("DlgPurchase", printTwice(1));
    window->PrintInvoice1->trigger();
    ASSERT_EQ(runner.runs.size(), 4u);
    EXPECT_NE(saved, first);
    EXPECT_NE(tax, 0.0);
    EXPECT_EQ(window->header().field(u"InvoiceNo").asString(), saved);
    EXPECT_EQ(window->header().field(u"TempTaxAmount").asFloat(), tax);
    for (db::DataSet* ds : {static_cast<db::DataSet*>(&dm->taPurchase), static_cast<db::DataSet*>(&dm->taPurItem),
                            static_cast<db::DataSet*>(&dm->taCompany), static_cast<db::DataSet*>(&dm->taVendor)})
        EXPECT_TRUE(ds->active()) << ds->name().toStdString();
}

}  // namespace

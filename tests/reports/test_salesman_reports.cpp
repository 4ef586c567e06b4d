// The salesman performance report on invoices and returns posted through the data module: which salesmen
// and documents it lists, the paid amounts from the open items, and the nets.
#include "SalesFixture.h"

#include "platform/lang/Translator.h"
#include "platform/report/PageModel.h"
#include "platform/report/PagePainter.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "reports/TDlgSalesmanCommission.h"
#include "reports/TDlgSalesmanSales.h"
#include "reports/TDlgStockPurchase.h"
#include "reports/TDlgStockVendorMPurchase.h"
#include "reports/TDlgVendorInvoiceDetail.h"
#include "reports/TDlgVendorMonthlyPurchase.h"
#include "reports/TDlgVendorStockMPurchase.h"
#include "tests/support/QueryText.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

using namespace reportstest;

namespace {

// The destructor puts the translator back to English for the tests that follow.
class SalesmanReportsTest : public SalesReportsTest
{
protected:
    ~SalesmanReportsTest() override { lang::translator().setLanguage(lang::Language::English); }

    // Shown with March 2026 chosen.
    void showForMarch(reports::ReportDialog &dialog)
    {
        dialog.FormShow();
        // A pinned print time keeps the printed stamp stable for the golden comparisons.
        dialog.ppReport1.printDateTime = printTime;
        dialog.wwDBDTFromDate->setDate(QDate(2026, 3, 1));
        dialog.wwDBDTToDate->setDate(QDate(2026, 3, 31));
    }

    // Sam's invoice and return of the same figures: net 1,000.00, cost 800.00.
    void seedCommission()
    {
        // An invoice and a return of the same line. The headers are then overwritten below, so
        // both carry the same figures.
        post({{QStringLiteral("I100"), QStringLiteral("A001"), QDate(2026, 3, 5), {{"S2", 0, 1, 5}}},
              {QStringLiteral("R100"), QStringLiteral("A001"), QDate(2026, 3, 6), {{"S2", 0, 1, 5}}, true}});
        execute(QStringLiteral("INSERT INTO \"staff\" (\"StaffCode\", \"Name\") VALUES ('S01', 'Sam')"));
        // Without a WHERE clause, every row in both header tables gets a net of 1,000 and a cost
        // of 800, which is a gross profit of 200. At 5% this gives 50, 10 and 40 on the three
        // bases.
        for (const char *table : {"invoice", "sr"})
            execute(QStringLiteral("UPDATE \"%1\" SET \"ItemTotal\" = 1000, \"DiscountAmount\" = 0, \"DiscountAmount2\" = 0,"
                                   " \"TotalCost\" = 800").arg(QLatin1String(table)));
    }

    // Sam sells I001 (net 230.85, cost 200, 100 paid) and I004 (no open item) and takes R001 back (5 paid
    // back); Sue has nothing. I002 has no salesman, I003 one outside the range.
    void seedSalesmen()
    {
        // Five documents over three customers; the updates below set salesmen, cost and paid
        // amounts on top of what was posted.
        post({{QStringLiteral("I001"), QStringLiteral("A001"), QDate(2026, 3, 5), {{"S1", 2, 3, 120, 10}}, false, 5},
              {QStringLiteral("I002"), QStringLiteral("B001"), QDate(2026, 3, 10), {{"S1", 0, 5, 10}}},
              {QStringLiteral("R001"), QStringLiteral("A001"), QDate(2026, 3, 12), {{"S1", 0, 2, 10}}, true},
              {QStringLiteral("I003"), QStringLiteral("C001"), QDate(2026, 3, 15), {{"S2", 0, 1, 5}}},
              {QStringLiteral("I004"), QStringLiteral("A001"), QDate(2026, 3, 20), {{"S2", 0, 2, 5}}}});
        execute(QStringLiteral("INSERT INTO \"staff\" (\"StaffCode\", \"Name\", \"CName\") VALUES ('S01', 'Sam', 'S'),"
                               " ('S02', 'Sue', 'U')"));
        // An empty salesman puts I002 in no group.
        execute(QStringLiteral("UPDATE \"invoice\" SET \"Saleman\" = '' WHERE \"InvoiceNo\" = 'I002'"));
        // X99 lies outside S01 - S02, so I003 falls outside the salesman range.
        execute(QStringLiteral("UPDATE \"invoice\" SET \"Saleman\" = 'X99' WHERE \"InvoiceNo\" = 'I003'"));
        // With a cost of 200, I001's profit is 230.85 - 200 = 30.85.
        execute(QStringLiteral("UPDATE \"invoice\" SET \"TotalCost\" = 200 WHERE \"InvoiceNo\" = 'I001'"));
        execute(QStringLiteral("UPDATE \"arunpay\" SET \"Paid\" = 100 WHERE \"InvoiceNo\" = 'I001'"));
        execute(QStringLiteral("UPDATE \"arunpay\" SET \"Paid\" = 5 WHERE \"InvoiceNo\" = 'R001'"));
        // Without an open item, I004 has no paid amount to show.
        execute(QStringLiteral("DELETE FROM \"arunpay\" WHERE \"InvoiceNo\" = 'I004'"));
    }
};

} // namespace

// Performance over March: the groups, their document lists, paid amounts, sub-totals and nets,
// then the dialog's captions, paper and golden page.
TEST_F(SalesmanReportsTest, PerformanceListsEverySalesmanOfTheRangeWithPaidAmountsFromTheOpenItems)
{
    seedSalesmen();
    TDlgSalesmanSales dialog(context());
    showForMarch(dialog);
    dialog.BitBtnPreviewClick();
    // ASSERT, because the page checks below mean nothing without a run.
    ASSERT_FALSE(runner.runs.empty());
    const report::PageModel &pages = lastPages();
    // Sue has no documents: she prints with empty lists and zero sub-totals.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextGroupCode")), QStringList({"S01", "S02"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextGroupName")), QStringList({"Sam", "Sue"}));
    // The documents without a salesman or with one outside the range are in no group.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextInvoiceNo")), QStringList({"I001", "I004"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextSrInvoiceNo")), QStringList({"R001"}));
    // I001 nets 230.85 after its discounts; I004 nets 10.00.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextNetAmount")), QStringList({"230.85", "10.00"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextNetProfit")).value(0), QStringLiteral("30.85"));
    // I004 has no open item: no paid amount shows. The return shows its paid amount negated.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextPaid")), QStringList({"100.00"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextSrPaid")), QStringList({"(5.00)"}));
    // Sam's paid total is 100.00 + 5.00 = 105.00; Sue's is zero.
    EXPECT_EQ(pages.texts(QStringLiteral("ppVariableGroupPaid")), QStringList({"105.00", "0.00"}));
    // Sam's net is 230.85 + 10.00 from his invoices, less the return's net, which leaves 220.85.
    EXPECT_EQ(pages.texts(QStringLiteral("ppVariableGroupNetAmount")), QStringList({"220.85", "0.00"}));
    // The grand net paid spans all groups; only Sam contributes.
    EXPECT_EQ(pages.texts(QStringLiteral("ppVariableNetPaid")), QStringList({"105.00"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelListReturn")).value(0), QStringLiteral("Sales Retrun"));
    // The caption carries the salesman range only.
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelPrintRange")), QStringList({"S01 - S02"}));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Print Salesman Performance Analysis Report"));
    EXPECT_EQ(dialog.info().fid, 75000);
    EXPECT_EQ(dialog.templateFileName(), QStringLiteral("EStSales.RTM"));
    EXPECT_EQ(dialog.ppReport1.page.documentName, QStringLiteral("Salesman Performance Analysis Report"));
    // This report prints on the default paper, not A4.
    EXPECT_EQ(dialog.ppReport1.page.paperMm, report::PageSetup::defaultPaper().paperMm);
    EXPECT_TRUE(matchesGolden(pages, QStringLiteral("salesman-sales")));

    // The list copies From into To whenever it closes.
    dialog.wwDBLCFrom->setText(QStringLiteral("S02"));
    // closeUp copies From into To, so a single pick gives a one-salesman range.
    dialog.wwDBLCFrom->closeUp(false);
    EXPECT_EQ(dialog.wwDBLCTo->text(), QStringLiteral("S02"));
    dialog.done(0);
}

// Commission on each of the three bases at several typed rates, under a German default locale,
// then the captions and the refusal of an empty rate.
TEST_F(SalesmanReportsTest, CommissionAtTheTypedRateOnEachBase)
{
    seedCommission();
    TDlgSalesmanCommission dialog(context());
    showForMarch(dialog);
    // The dialog opens with rate 0 and the invoice-amount base.
    EXPECT_EQ(dialog.EditRate->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog.cbComBase->currentText(), QStringLiteral("base on Invoice Amount"));
    // Each call reruns Preview and returns the new pages.
    auto run = [&]() -> const report::PageModel & {
        dialog.BitBtnPreviewClick();
        return lastPages();
    };
    // A zero rate prints a zero commission.
    EXPECT_EQ(run().texts(QStringLiteral("ppVariableInvoiceCommission")), QStringList({"0.00"}));

    // The current default is saved so it can be restored. German uses a comma for decimals, so
    // these cases show the rate is read with a dot whatever the locale.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const struct
    {
        const char *rate;
        int base;
        const char *commission;
    } cases[] = {{"5", 0, "50.00"}, {"5", 1, "10.00"}, {"5", 2, "40.00"}, {"5.", 1, "10.00"}, {"5.5", 0, "55.00"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rate);
        dialog.EditRate->setText(QLatin1String(c.rate));
        dialog.cbComBase->setCurrentIndex(c.base);
        const report::PageModel &pages = run();
        EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextCommission")), QStringList({c.commission}));
        // The return shows its own commission; it is subtracted in the totals.
        EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextSrCommission")), QStringList({c.commission}));
        // The invoice's and the return's commissions are equal, so the group and net totals cancel
        // to zero.
        EXPECT_EQ(pages.texts(QStringLiteral("ppVariableGroupCommission")), QStringList({"0.00"}));
        EXPECT_EQ(pages.texts(QStringLiteral("ppVariableNetCommission")), QStringList({"0.00"}));
    }
    // Restored before the caption checks, which include formatted dates.
    QLocale::setDefault(before);
    dialog.EditRate->setText(QStringLiteral("5"));
    dialog.cbComBase->setCurrentIndex(1);
    const report::PageModel &pages = run();
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelCommissionRate")), QStringList({"5% base on Gross Profit"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelRateCaption")), QStringList({"Commission Rate:"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelListReturn")).value(0), QStringLiteral("Sales Return Invoice"));
    // The caption carries the salesman range, then the dates with four-digit years.
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelPrintRange")), QStringList({"S01 - S01; 01/03/2026 - 31/03/2026"}));
    EXPECT_TRUE(matchesGolden(pages, QStringLiteral("salesman-commission")));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Print Salesman Commission  Report"));
    EXPECT_EQ(dialog.info().fid, 76000);
    EXPECT_EQ(dialog.templateFileName(), QStringLiteral("EStCOM.RTM"));
    EXPECT_EQ(dialog.ppReport1.page.documentName, QStringLiteral("Salesman Commission Report"));

    // An emptied rate is refused before any query opens; the buttons are enabled again.
    for (db::DataSet *ds : std::initializer_list<db::DataSet *>{&dialog.quReturns, &dialog.quDocuments, &dialog.taName,
                                                                 &dialog.quMaster})
        ds->close();
    // The run count before the refused click; it must not grow.
    const size_t runs = runner.runs.size();
    // The dialog is shown, activated and focused on Preview so that a later focus move to the rate
    // field can be observed.
    dialog.show();
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    dialog.BitBtnPreview->setFocus();
    QApplication::processEvents();
    dialog.EditRate->setText({});
    dialog.BitBtnPreviewClick();
    // The refusal moves focus to the rate field.
    EXPECT_EQ(dialog.focusWidget(), dialog.EditRate);
    ASSERT_EQ(exceptions.errors.size(), 1);
    // The error names the field by its caption.
    EXPECT_TRUE(exceptions.errors[0].contains(QLatin1String("Commission Rate:")));
    exceptions.errors.clear();
    EXPECT_EQ(runner.runs.size(), runs);
    // The queries were closed beforehand, so an active query here would mean one was opened.
    EXPECT_FALSE(dialog.quMaster.active());
    EXPECT_FALSE(dialog.quDocuments.active());
    for (QPushButton *button : {dialog.BitBtnPreview, dialog.BitBtnPrint, dialog.BitBtnCancel})
        EXPECT_TRUE(button->isEnabled());
    dialog.done(0);
}

// Tables open before a salesman dialog stay open after it closes; a table the dialog opened itself
// closes with it.
TEST_F(SalesmanReportsTest, ClosingASalesmanDialogLeavesAnOpenWindowsTablesOpen)
{
    seedCommission();
    // The tables an open invoice window holds.
    for (db::DataSet *table : std::initializer_list<db::DataSet *>{&dm->taStaff, &dm->taCompany})
        table->open();
    // Both salesman dialogs, each previewed and closed in turn.
    for (bool commission : {false, true}) {
        SCOPED_TRACE(commission ? "commission" : "performance");
        std::unique_ptr<reports::ReportDialog> dialog;
        if (commission)
            dialog = std::make_unique<TDlgSalesmanCommission>(context());
        else
            dialog = std::make_unique<TDlgSalesmanSales>(context());
        showForMarch(*dialog);
        dialog->BitBtnPreviewClick();
        ASSERT_FALSE(runner.runs.empty());
        dialog->done(0);
        EXPECT_TRUE(dm->taStaff.active());
        EXPECT_TRUE(dm->taCompany.active());
    }
    // Opened by the dialog, the salesman table is closed with it.
    dm->taStaff.close();
    TDlgSalesmanSales dialog(context());
    showForMarch(dialog);
    dialog.done(0);
    EXPECT_FALSE(dm->taStaff.active());
}

// F8 on each dialog is refused until the clerk has edit rights on that dialog's own function id;
// only then does it open the designer.
TEST_F(SalesmanReportsTest, F8AsksTheEditRightOnEachDialogsOwnNumber)
{
    const reports::ReportContext c = context();
    // Each entry pairs a dialog factory with the function id its F8 must check.
    const std::pair<std::function<std::unique_ptr<reports::ReportDialog>()>, double> cases[] = {
        {[&] { return std::make_unique<TDlgSalesmanSales>(c); }, 75000},
        {[&] { return std::make_unique<TDlgSalesmanCommission>(c); }, 76000},
        {[&] { return std::make_unique<TDlgVendorInvoiceDetail>(c); }, 80000},
        {[&] { return std::make_unique<TDlgStockPurchase>(c); }, 81000},
        {[&] { return std::make_unique<TDlgVendorMonthlyPurchase>(c); }, 82000},
        {[&] { return std::make_unique<TDlgVendorStockMPurchase>(c); }, 83000},
        {[&] { return std::make_unique<TDlgStockVendorMPurchase>(c); }, 84000},
    };
    // Each dialog in turn: the rights granted for the dialogs before it open nothing here.
    for (const auto &[make, fid] : cases) {
        auto dialog = make();
        SCOPED_TRACE(dialog->objectName().toStdString());
        dialog->FormShow();
        EXPECT_EQ(dialog->info().fid, fid);
        EXPECT_EQ(dialog->ModifyVoucherFormat1->shortcut(), QKeySequence(Qt::Key_F8));
        // designerCalls counts designer openings; it must stay the same while the right is
        // missing.
        const int calls = designerCalls;
        // A "NoRight" message is expected from the first trigger.
        messages.expect(QStringLiteral("NoRight"));
        dialog->ModifyVoucherFormat1->trigger();
        EXPECT_EQ(designerCalls, calls);
        // Grants edit on this fid only, so the next dialog starts without a right of its own.
        grantEdit(QStringLiteral("CLERK"), fid);
        dialog->ModifyVoucherFormat1->trigger();
        EXPECT_EQ(designerCalls, calls + 1);
        // No expected message is left unshown.
        EXPECT_EQ(messages.pending(), 0);
        dialog->done(0);
    }
}

// Each per-salesman statement must use the SalemanInvoiceDate index and must not read a whole
// table.
TEST_F(SalesmanReportsTest, NoPerSalesmanStatementScansAWholeHeaderTable)
{
    TDlgSalesmanSales sales(context());
    TDlgSalesmanCommission commission(context());
    for (db::Query *query : {&sales.quDocuments, &sales.quReturns, &commission.quDocuments, &commission.quReturns}) {
        // Every named parameter becomes 'S01' so SQLite can plan the statement without binding.
        const QString sql = query->sql().join(QLatin1Char(' ')).replace(QRegularExpression(QStringLiteral(":\\w+")),
                                                                        QStringLiteral("'S01'"));
        const QString plan = testsupport::rowsText(dm->dsOndrel, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        SCOPED_TRACE(sql.toStdString() + "\n" + plan.toStdString());
        // Case-insensitive, because the plan may spell the index name in another case.
        EXPECT_TRUE(plan.contains(QLatin1String("SalemanInvoiceDate"), Qt::CaseInsensitive));
        for (const QString &line : plan.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            EXPECT_FALSE(line.contains(QLatin1String("SCAN ")) && !line.contains(QLatin1String("INDEX")));
    }
}

// Commission PDF at 5% on gross profit: the rate line, both lists and the net totals must appear
// in the extracted text.
TEST_F(SalesmanReportsTest, CommissionPdfHoldsTheRateBothListsAndTheNetTotals)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    seedCommission();
    TDlgSalesmanCommission dialog(context());
    showForMarch(dialog);
    dialog.EditRate->setText(QStringLiteral("5"));
    dialog.cbComBase->setCurrentIndex(1);
    dialog.BitBtnPreviewClick();
    ASSERT_FALSE(runner.runs.empty());
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("stcom.pdf"));
    QString error;
    ASSERT_TRUE(report::writePdf(lastPages(), pdf, &error)) << error.toStdString();
    // pdftotext gives the "fi" of "Profit" as its ligature.
    const QString text = toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                             .replace(QChar(0xFB01), QStringLiteral("fi"));
    for (const char *want : {"Salesman Commission Report", "Commission Rate:", "5% base on Gross Profit", "Sales Invoice",
                             "Sales Return Invoice", "I100", "R100", "Total Sales:", "Total Sales Return:",
                             "Total Net Sales:", "10.00"})
        EXPECT_TRUE(text.contains(QLatin1String(want))) << want << " not in:\n" << text.toStdString();
    // The rate's caption and its text stand on one line.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Commission Rate:\\s+5% base on Gross Profit"))))
        << text.toStdString();
    dialog.done(0);
}

using SalesmanScreenshot = SalesmanReportsTest;

TEST_F(SalesmanScreenshot, CommissionDialogWithItsRateAndBase)
{
    expectScreenshotsInEveryLanguage([this] { return std::make_unique<TDlgSalesmanCommission>(context()); },
                                     QStringLiteral("DlgSalesmanCommission"), [](reports::ReportDialog &shown) {
                                         // The factory builds a TDlgSalesmanCommission, so the
                                         // static_cast matches the real type.
                                         auto &dialog = static_cast<TDlgSalesmanCommission &>(shown);
                                         EXPECT_TRUE(dialog.EditRate->isVisible());
                                         EXPECT_EQ(dialog.EditRate->text(), QStringLiteral("0"));
                                         EXPECT_TRUE(dialog.cbComBase->isVisible());
                                         // Three commission bases are offered.
                                         EXPECT_EQ(dialog.cbComBase->count(), 3);
                                     });
}

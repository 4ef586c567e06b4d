// The payables reports on vendor invoices and payments posted through the data module: the journal (the
// receivables journal over the vendors, an owed opening balance bracketed), the balance list, the
// outstanding invoices and the information list.
#include "SalesFixture.h"

#include "data/dmMData.h"
#include "platform/report/PageModel.h"
#include "platform/report/PagePainter.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "reports/TDlgApJournal.h"
#include "reports/TDlgClientInformation.h"
#include "reports/TDlgClientLabel.h"
#include "reports/TDlgClientPayment.h"
#include "reports/TDlgVendorBalance.h"
#include "reports/TDlgVendorInfo.h"
#include "reports/TDlgVendorUnpaid.h"

#include "tests/support/QueryText.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

using namespace reportstest;

namespace {

// Adds three vendors (Beech inactive), an opening item for Alder, three purchases and one March
// payment, all against the March period the dialogs use.
class VendorReportsTest : public SalesReportsTest
{
protected:
    void SetUp() override
    {
        SalesReportsTest::SetUp();
        // If the base fixture failed fatally, nothing more is seeded.
        if (HasFatalFailure())
            return;
        // Alder is owed 1,000.00 at the start, Beech nothing, Cedar 50.00.
        addVendor(QStringLiteral("V001"), QStringLiteral("Alder Supplies"), 1000);
        addVendor(QStringLiteral("V002"), QStringLiteral("Beech Trading"), 0);
        addVendor(QStringLiteral("V003"), QStringLiteral("Cedar Works"), 50);
        // What Alder was owed at the start, as the vendor window leaves it: an opening item.
        execute(QStringLiteral("INSERT INTO \"ApUnpay\" (\"InvoiceNo\", \"VendorCode\", \"InvoiceDate\", \"DueDate\","
                               " \"ItemTotal\", \"ForeignItemTotal\", \"Paid\", \"ForPaid\", \"CurCode\", \"CurRate\","
                               " \"Type\") VALUES ('OP01', 'V001', '2025-12-31', '2025-12-31', 1000, 1000, 0, 0, 'HKD', 1, 'O')"));
        // Alder: a purchase, then a payment in March; an April purchase lies after the period. Cedar: a
        // purchase before the period moves his opening.
        postPurchases({{QStringLiteral("P001"), QStringLiteral("V001"), QDate(2026, 3, 5), {{"S2", 0, 40, 5}}},
                       {QStringLiteral("P002"), QStringLiteral("V001"), QDate(2026, 4, 2), {{"S2", 0, 33, 3}}},
                       {QStringLiteral("P003"), QStringLiteral("V003"), QDate(2026, 2, 10), {{"S2", 0, 521, 0.5}}}});
        // One payment of 500.00: 200.00 against P001 (40 at 5) and 300.00 against the opening item
        // OP01.
        postVendorPayments({{QStringLiteral("PM000001"), QStringLiteral("V001"), QDate(2026, 3, 20), {}, {},
                             {{QStringLiteral("P001"), 200}, {QStringLiteral("OP01"), 300}}}});
    }

    void addVendor(const QString &code, const QString &name, double openingBal, const QString &currency = QStringLiteral("HKD"))
    {
        execute(QStringLiteral("INSERT INTO \"vendor\" (\"VendorCode\", \"EName\", \"OpeningBal\", \"CurrentBal\","
                               " \"EAdd1\", \"Tel1\", \"Contact1\", \"EMail\", \"Active\", \"CurCode\", \"PaymentTerm\","
                               " \"PaymentMethod\", \"PayType\")"
                               " VALUES (:C, :N, :O, :O, :A, '2555 0101', 'Mr Lau', :M, :Act, :Cur, '30 DAYS', 'CASH', '1')"),
                {{QStringLiteral("C"), code}, {QStringLiteral("N"), name}, {QStringLiteral("O"), openingBal},
                 {QStringLiteral("A"), QStringLiteral("1 Wharf Road ") + code},
                 {QStringLiteral("M"), code.toLower() + QStringLiteral("@example.com")},
                 {QStringLiteral("Act"), code != QLatin1String("V002")}, {QStringLiteral("Cur"), currency}});
    }

    // Works for any report dialog: the date range is set only when the dialog has a from-date
    // editor, so dialogs without dates are left alone.
    template <class Dialog>
    std::unique_ptr<Dialog> open()
    {
        auto dialog = std::make_unique<Dialog>(context());
        dialog->FormShow();
        dialog->ppReport1.printDateTime = printTime;
        if (dialog->wwDBDTFromDate) {
            dialog->wwDBDTFromDate->setDate(QDate(2026, 3, 1));
            dialog->wwDBDTToDate->setDate(QDate(2026, 3, 31));
        }
        return dialog;
    }

    // Runs the preview and returns the pages of the latest run, recording a failure when no run
    // was recorded.
    const report::PageModel &preview(reports::ReportDialog &dialog)
    {
        dialog.BitBtnPreviewClick();
        EXPECT_FALSE(runner.runs.empty());
        return lastPages();
    }
};

} // namespace

// Traced for Alder: an opening of 1,000.00 owed, plus the 200.00 March purchase, gives (1,200.00);
// less the 500.00 payment it gives (700.00). Amounts owed print in brackets.
TEST_F(VendorReportsTest, JournalOpensAnOwedBalanceInBracketsAndRunsItByPurchasesAndPayments)
{
    auto dialog = open<TDlgApJournal>();
    // While the box is checked, the report skips vendors that have no rows in the period.
    EXPECT_EQ(dialog->cbZero->text(), QStringLiteral("Skip no transaction Vendor"));
    const report::PageModel &pages = preview(*dialog);
    // Only vendors with rows in March.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextVendorCode")), QStringList({"V001"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextNetOpening")), QStringList({"(1,000.00)"}));
    // One balance per row, in date order: first the purchase, then the payment.
    EXPECT_EQ(pages.texts(QStringLiteral("ppBalance")), QStringList({"(1,200.00)", "(700.00)"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBCalcGroupTotalDr")), QStringList({"500.00"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBCalcGroupTotalCr")), QStringList({"200.00"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelTitle")), QStringList({"Account Payable Journal Report"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelPrintedAt")).value(0), QStringLiteral("Print at:"));
    // Compared with a stored golden page model; object names of the query and the pipeline are
    // checked too.
    EXPECT_TRUE(matchesGolden(pages, QStringLiteral("ap-journal")));
    EXPECT_EQ(dialog->quApJnl.name(), QStringLiteral("quApJnl"));
    EXPECT_EQ(dialog->ppBDEPipelineVendor.name(), QStringLiteral("ppBDEPipelineVendor"));
}

// With the from code moved to V002 while the to code is V003, closing up leaves the to code at
// V003 because it does not come before the from code.
TEST_F(VendorReportsTest, JournalWithTheBoxClearedPrintsEveryVendorAndTheFromCodeLeavesTheToCode)
{
    // The vendor table is opened before the dialog, so the check after closing can show that the
    // dialog leaves it as it found it.
    dm->taVendor.open();
    auto dialog = open<TDlgApJournal>();
    dialog->wwDBLCTo->setText(QStringLiteral("V003"));
    dialog->wwDBLCFrom->setText(QStringLiteral("V002"));
    Q_EMIT dialog->wwDBLCFrom->closeUp(true);
    EXPECT_EQ(dialog->wwDBLCTo->text(), QStringLiteral("V003"));
    dialog->wwDBLCFrom->setText(QStringLiteral("V001"));
    // With the box cleared, vendors without rows in the period are printed too.
    dialog->cbZero->setChecked(false);
    const report::PageModel &pages = preview(*dialog);
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextVendorCode")), QStringList({"V001", "V002", "V003"}));
    // Beech: no rows, his opening line and zero sums; Cedar: 50.00 owed plus a February purchase.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextNetOpening")), QStringList({"(1,000.00)", "0.00", "(310.50)"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBCalcGroupTotalDr")), QStringList({"500.00", "0.00", "0.00"}));
    // The data module's vendor table was open before: it stays open.
    dialog->done(0);
    EXPECT_TRUE(dm->taVendor.active());
}

// The balance list runs in two passes, yet each vendor's current balance must print once.
TEST_F(VendorReportsTest, BalanceListPrintsTheCurrentBalancesOnceInTheTwoPassRun)
{
    auto dialog = open<TDlgVendorBalance>();
    EXPECT_TRUE(dialog->ppReport1.twoPass);
    // Alder: 1,000.00 owed, 200.00 and 99.00 bought, 500.00 paid; Cedar: 50.00 and 260.50.
    const report::PageModel &first = preview(*dialog);
    // Alder 1,000.00 + 200.00 + 99.00 - 500.00 = 799.00; Cedar 50.00 + 260.50 (521 at 0.5) =
    // 310.50.
    EXPECT_EQ(first.texts(QStringLiteral("ppDBTextCurrentBal")), QStringList({"799.00", "0.00", "310.50"}));
    // A later purchase shows in the next run.
    postPurchases({{QStringLiteral("P004"), QStringLiteral("V003"), QDate(2026, 1, 5), {{"S2", 0, 1, 123.45}}}});
    const report::PageModel &pages = preview(*dialog);
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextVendorCode")), QStringList({"V001", "V002", "V003"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextCurrentBal")), QStringList({"799.00", "0.00", "433.95"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBCalcCurrentBal")), QStringList({"1,232.95"}));
    EXPECT_TRUE(matchesGolden(pages, QStringLiteral("vendor-balance")));
    dialog->done(0);
    // Here the table was not opened before the dialog, so closing the dialog leaves it closed, the
    // opposite case of the journal test.
    EXPECT_FALSE(dm->taVendor.active());
}

TEST_F(VendorReportsTest, OutstandingInvoicesFollowTheForeignFigureAndLeaveOutVendorsWithoutItems)
{
    // Dogwood bills in foreign currency. PI-1 at 7.8 is paid in part. PI-2 at 0.123456 is paid its local
    // total, which buys more than its foreign total: listed with Balance 0.00. PI-3 at 7.8 is paid all but
    // 0.01 locally, which settles its foreign figure: not listed.
    addVendor(QStringLiteral("V004"), QStringLiteral("Dogwood Imports"), 0, QStringLiteral("USD"));
    postPurchases({{QStringLiteral("PI-1"), QStringLiteral("V004"), QDate(2026, 2, 1), {{"S2", 0, 20, 5}}, false, 0, 0, 7.8},
                   {QStringLiteral("PI-2"), QStringLiteral("V004"), QDate(2026, 2, 2), {{"S2", 0, 1000, 1}}, false, 0, 0,
                    0.123456},
                   {QStringLiteral("PI-3"), QStringLiteral("V004"), QDate(2026, 2, 3), {{"S2", 0, 20, 5}}, false, 0, 0, 7.8}});
    postVendorPayments({{QStringLiteral("PM000002"), QStringLiteral("V004"), QDate(2026, 2, 10), {}, {},
                         {{QStringLiteral("PI-1"), 100}, {QStringLiteral("PI-2"), 123.46}, {QStringLiteral("PI-3"), 779.99}}}});
    auto dialog = open<TDlgVendorUnpaid>();
    // Beech has no open items.
    dialog->wwDBLCFrom->setText(QStringLiteral("V002"));
    const report::PageModel &pages = preview(*dialog);
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextCode")), QStringList({"V003", "V004"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextInvoiceNo")), QStringList({"P003", "PI-1", "PI-2"}));
    // PI-1 is 100 foreign at 7.8, which is 780.00 locally; less the 100.00 paid, it leaves 680.00.
    // Cedar's P003 stays wholly open at 260.50.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextBalance")), QStringList({"260.50", "680.00", "0.00"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelTitle")), QStringList({"Outstanding Vendor Invoice Report"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelPrintedAt")).value(0), QStringLiteral("Print at:"));
    EXPECT_TRUE(matchesGolden(pages, QStringLiteral("vendor-unpaid")));
}

// The inactive Beech is printed like the active vendors.
TEST_F(VendorReportsTest, InformationListCoversEveryVendorOfTheRangeActiveOrNot)
{
    auto dialog = open<TDlgVendorInfo>();
    dialog->wwDBLCFrom->setText(QStringLiteral("V002"));
    dialog->wwDBLCTo->setText(QStringLiteral("V003"));
    const report::PageModel &pages = preview(*dialog);
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextVendorCode")), QStringList({"V002", "V003"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextEMail")), QStringList({"v002@example.com", "v003@example.com"}));
    EXPECT_TRUE(matchesGolden(pages, QStringLiteral("vendor-info")));
}

// The same checks run over the vendor dialogs and three customer dialogs.
TEST_F(VendorReportsTest, EachDialogHasItsNumberTemplateCaptionPaperAndFooter)
{
    const reports::ReportContext c = context();
    struct Case
    {
        // A factory for each case, so that every dialog is built fresh from the shared context
        // captured by reference.
        std::function<std::unique_ptr<reports::ReportDialog>()> make;
        double fid;
        const char *templateBase;
        const char *caption;
        QSizeF paperMm;
        const char *footer; // empty: no footer
    };
    const QSizeF byDefault = report::defaultPaperMm(), a4{210, 297}, label{88.9, 38};
    const Case cases[] = {
        {[&] { return std::make_unique<TDlgApJournal>(c); }, 50000, "ApJnl", "Print Account Payable Journal Report",
         byDefault, "Print at:"},
        {[&] { return std::make_unique<TDlgVendorBalance>(c); }, 51000, "VBal", "Print Vendor Balance Report", byDefault,
         "Printed at:"},
        {[&] { return std::make_unique<TDlgVendorUnpaid>(c); }, 52000, "VUnpaid",
         "Print Outstanding Vendor Invoice Report", byDefault, "Print at:"},
        {[&] { return std::make_unique<TDlgVendorInfo>(c); }, 53000, "VendorInfo", "Print Vendor Information Report",
         byDefault, "Printed at:"},
        {[&] { return std::make_unique<TDlgClientInformation>(c); }, 46000, "CInfo",
         "Print Customer Information Report", byDefault, "Printed at:"},
        {[&] { return std::make_unique<TDlgClientLabel>(c); }, 47000, "CLabel", "Print Customer Mailing Label", label,
         ""},
        {[&] { return std::make_unique<TDlgClientPayment>(c); }, 45000, "CPaid", "Print Customer Payment History Report",
         a4, "Printed at:"},
    };
    for (const Case &test : cases) {
        auto dialog = test.make();
        SCOPED_TRACE(dialog->objectName().toStdString());
        dialog->FormShow();
        EXPECT_EQ(dialog->info().fid, test.fid);
        EXPECT_STREQ(dialog->info().templateBase, test.templateBase);
        // The template file name is E, the base, then .RTM, for example EApJnl.RTM.
        EXPECT_EQ(dialog->templateFileName(), QStringLiteral("E") + QLatin1String(test.templateBase) + QStringLiteral(".RTM"));
        EXPECT_EQ(dialog->windowTitle(), QLatin1String(test.caption));
        EXPECT_EQ(dialog->ppReport1.page.paperMm, test.paperMm);
        const report::PageModel &pages = preview(*dialog);
        // value(0) gives an empty text when there is no printed-at label, which matches the label
        // dialog's empty footer.
        EXPECT_EQ(pages.texts(QStringLiteral("ppLabelPrintedAt")).value(0), QLatin1String(test.footer));
        dialog->done(0);
    }
}

// Each per-vendor query is explained with SQLite's EXPLAIN QUERY PLAN on the data module's
// connection.
TEST_F(VendorReportsTest, NoPerVendorQueryScansAWholeTable)
{
    const reports::ReportContext c = context();
    TDlgApJournal journal(c);
    TDlgVendorUnpaid unpaid(c);
    for (db::Query *query : {&journal.quApJnl, &journal.quOpening, &unpaid.quUnpay}) {
        // The lines are joined and every named parameter, the dates included, is replaced by the
        // literal 'V001', so the plan can be built without binding values.
        const QString sql = query->sql().join(QLatin1Char(' ')).replace(QRegularExpression(QStringLiteral(":\\w+")),
                                                                        QStringLiteral("'V001'"));
        const QString plan = testsupport::rowsText(dm->dsOndrel, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        SCOPED_TRACE(sql.toStdString() + "\n" + plan.toStdString());
        // At least one step of the plan must use an index.
        EXPECT_TRUE(plan.contains(QLatin1String("USING INDEX")) || plan.contains(QLatin1String("USING COVERING INDEX")));
        for (const QString &line : plan.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            EXPECT_FALSE(line.contains(QLatin1String("SCAN ")) && !line.contains(QLatin1String("INDEX")));
    }
}

TEST_F(VendorReportsTest, JournalPdfHoldsTheBracketedBalancesAndPrintAt)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    auto dialog = open<TDlgApJournal>();
    preview(*dialog);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("apjournal.pdf"));
    QString error;
    ASSERT_TRUE(report::writePdf(lastPages(), pdf, &error)) << error.toStdString();
    // The PDF's text as pdftotext prints it with -layout to standard output.
    const QString text = toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const char *want : {"(1,000.00)", "(1,200.00)", "(700.00)", "Print at:", "Account Payable Journal Report"})
        EXPECT_TRUE(text.contains(QLatin1String(want))) << want << " not in:\n" << text.toStdString();
}

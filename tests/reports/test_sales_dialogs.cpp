// The sales invoice detail list on posted invoices, the five sales report dialogs as the menu knows them,
// and the query plans of their per-group statements.
#include "SalesFixture.h"

#include "data/dmMData.h"
#include "platform/report/PageModel.h"
#include "platform/ui/DBLookupCombo.h"
#include "reports/TDlgClientMonthlySales.h"
#include "reports/TDlgClientStockMSales.h"
#include "reports/TDlgInvoiceJnl.h"
#include "reports/TDlgStockClientMSales.h"
#include "reports/TDlgStockMonthlySales.h"
#include "tests/support/QueryText.h"

#include <QLabel>
#include <QRegularExpression>

using namespace reportstest;

namespace {

// Fixture that adds invoice seeding and a preview helper to SalesReportsTest; both are used only
// by the tests in this file.
class SalesDialogsTest : public SalesReportsTest
{
protected:
    // Invoices in dollars and in the company's currency, one numbered above twenty 'z'.
    void seedInvoices()
    {
        // The number '{001' begins with '{', which sorts after 'z' in ordinal order, so it lies
        // above a twenty-'z' upper bound. The two rows inserted below go straight into the header
        // table with zero totals and no item lines, which gives the list invoices without lines.
        post({{QStringLiteral("I001"), QStringLiteral("A001"), QDate(2026, 3, 5), {{"S1", 2, 3, 120, 10}}, false, 5},
              {QStringLiteral("I002"), QStringLiteral("U001"), QDate(2026, 3, 10), {{"S3", 0, 10, 10}}, false, 0, 0,
               7.8, std::pair{10.0, 5.0}},
              {QStringLiteral("{001"), QStringLiteral("B001"), QDate(2026, 3, 11), {{"S2", 0, 1, 5}}}});
        // Invoices whose lines were all taken away, one numbered twenty 'z'.
        for (const char *number : {"I003", "zzzzzzzzzzzzzzzzzzzz"})
            execute(QStringLiteral("INSERT INTO \"invoice\" (\"InvoiceNo\", \"ClientCode\", \"ClientEName\","
                                   " \"InvoiceDate\", \"CurCode\", \"CurRate\", \"ItemTotal\", \"ForeignItemTotal\")"
                                   " VALUES (:n, 'C001', 'Cedar Inc', '2026-03-12', 'HKD', 1, 0, 0)"),
                    {{"n", QString::fromLatin1(number)}});
    }

    // Pins the print time, runs Preview and returns the pages of the last recorded run. EXPECT
    // rather than ASSERT reports a missing run but still returns lastPages, so the caller goes on
    // to check the pages.
    const report::PageModel &preview(reports::ReportDialog &dialog)
    {
        // A fixed print time keeps the printed date stamp the same on every run, which the golden
        // comparison needs.
        dialog.ppReport1.printDateTime = printTime;
        dialog.BitBtnPreviewClick();
        // runner.runs gets one entry per report run, so an empty list means Preview produced
        // nothing.
        EXPECT_FALSE(runner.runs.empty());
        return lastPages();
    }
};

// Turns the first printed text of a summary component into a number: '$', commas and parentheses
// are stripped, and a leading '(' makes it negative. For example, "($1,023.00)" gives "1023.00"
// and then -1023, while "$1,023.00" gives 1023.
double sumOf(const report::PageModel &pages, const QString &name)
{
    QString text = pages.texts(name).value(0);
    const bool negative = text.startsWith(QLatin1Char('('));
    text.remove(QRegularExpression(QStringLiteral("[$,()]")));
    return negative ? -text.toDouble() : text.toDouble();
}

} // namespace

// The detail list over all invoices from I001 to an emptied To, checked line by line, by its
// totals against SQL, and against a golden page.
TEST_F(SalesDialogsTest, InvoiceDetailListPrintsEachInvoiceOfTheRangeWithItsLinesAndLocalTotals)
{
    seedInvoices();
    TDlgInvoiceJnl dialog(context());
    // FormShow fills From with the first invoice number and sets its caption, which the next two
    // checks read.
    dialog.FormShow();
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("LabelFrom"))->text(), QStringLiteral("From Invoice No.:"));
    EXPECT_EQ(dialog.wwDBLCFrom->text(), QStringLiteral("I001"));
    // An empty To is repaired to twenty 'z' for invoice numbers, so I003 and the twenty-'z'
    // invoice fall inside the range and '{001' falls outside it.
    dialog.wwDBLCTo->setText({});
    const report::PageModel &pages = preview(dialog);
    // An empty To stops at twenty 'z': the number above it is left out. Invoices without lines print.
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelPrintRange")).value(0), QStringLiteral("I001 - zzzzzzzzzzzzzzzzzzzz"));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextInvoiceNo")), QStringList({"I001", "I002", "I003", "zzzzzzzzzzzzzzzzzzzz"}));
    // Only I001 and I002 have item lines; I003 and the twenty-'z' invoice print with no line rows.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextInventoryCode")), QStringList({"S1", "S3"}));
    // A line's amount knows its item's 12 per box although no window has the stock table open.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextAmount")), QStringList({"243.00", "100.00"}));
    // One foreign total for each of the four invoices in the range, lines or not.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextForeignItemTotal")).size(), 4);
    // Each pair holds a summary component and the SQL expression whose sum must match it. Discount
    // and deposit are turned into local currency by CurRate and rounded to two places per invoice
    // before summing.
    const std::pair<const char *, const char *> sums[] = {
        {"ppDBCalcItemTotal", "ItemTotal"},
        {"ppDBCalcLocalDiscountAmount", "round(\"DiscountAmount\" * \"CurRate\", 2)"},
        {"ppDBCalcLocalDiscountAmount2", "round(\"DiscountAmount2\" * \"CurRate\", 2)"},
        {"ppDBCalcLocalDeposit", "round(\"Deposit\" * \"CurRate\", 2)"}};
    // The SQL leaves out only '{001', which mirrors the report's range. The 0.001 tolerance
    // absorbs floating-point error, and the streamed name tells which component failed.
    for (const auto &[name, column] : sums)
        EXPECT_NEAR(sumOf(pages, QString::fromLatin1(name)),
                    value(QStringLiteral("select sum(%1) from \"invoice\" where \"InvoiceNo\" <> '{001'").arg(QLatin1String(column)))
                        .toDouble(),
                    0.001)
            << name;
    // Beyond matching the SQL, the printed text itself must carry the dollar sign and the
    // thousands separator.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBCalcItemTotal")), QStringList({"$1,023.00"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBCalcLocalAmountAfterDiscount")), QStringList({"$893.85"}));
    // With this data the local balance total prints the same text as the amount after discount.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBCalcLocalBalance")), pages.texts(QStringLiteral("ppDBCalcLocalAmountAfterDiscount")));
    EXPECT_TRUE(matchesGolden(pages, QStringLiteral("invoice-detail-list")));
    // The range was for that run only: the combos offer every invoice again.
    EXPECT_FALSE(dm->taInvoice.hasRange());
    // Closing the dialog closes the invoice table, since the dialog opened it itself.
    dialog.done(0);
    EXPECT_FALSE(dm->taInvoice.active());
}

// Tables opened before the dialog, as an invoice window would hold them, must stay open and keep
// their records, even when the run throws.
TEST_F(SalesDialogsTest, InvoiceDetailListLeavesAnOpenInvoiceWindowsTablesOpenAlsoAfterAFailedRun)
{
    seedInvoices();
    TdmMasterData &m = *dm;
    // Opened here, before the dialog exists, so the dialog finds them already active.
    for (db::DataSet *table : std::initializer_list<db::DataSet *>{&m.taInvoice, &m.taInvItem, &m.taClient, &m.taCompany, &m.taTax})
        table->open();
    // The located record's tax is kept so it can be compared once the dialog has gone.
    ASSERT_TRUE(m.taInvoice.locate(QStringLiteral("InvoiceNo"), {QStringLiteral("I002")}));
    const QString tax = m.taInvoice.field(u"TaxAmount").asString();
    {
        // The block scope destroys the dialog before the tables are checked.
        TDlgInvoiceJnl dialog(context());
        dialog.FormShow();
        dialog.wwDBLCFrom->setText(QStringLiteral("I002"));
        dialog.wwDBLCTo->setText(QStringLiteral("I002"));
        // failNext makes the next run throw; the message lands in exceptions.errors instead of
        // escaping the click.
        runner.failNext = true;
        dialog.BitBtnPreviewClick();
        ASSERT_EQ(exceptions.errors, QStringList({"printer on fire"}));
        // Cleared once checked, so the list holds only errors raised later.
        exceptions.errors.clear();
        EXPECT_FALSE(m.taInvoice.hasRange());
        // Five records means the whole table is visible again: three posted invoices plus the two
        // inserted headers.
        EXPECT_EQ(m.taInvoice.recordCount(), 5);
        dialog.done(0);
    }
    for (db::DataSet *table : std::initializer_list<db::DataSet *>{&m.taInvoice, &m.taInvItem, &m.taClient, &m.taCompany, &m.taTax})
        EXPECT_TRUE(table->active()) << table->name().toStdString();
    ASSERT_TRUE(m.taInvoice.locate(QStringLiteral("InvoiceNo"), {QStringLiteral("I002")}));
    EXPECT_EQ(m.taInvoice.field(u"TaxAmount").asString(), tax);
}

// Each report dialog's function id, template file, window caption, title label, document name and
// paper size, plus whether the menu can open it by name.
TEST_F(SalesDialogsTest, TableEntriesCaptionsTitlesAndPaper)
{
    struct Case
    {
        // A factory, so each case builds a fresh dialog from the shared context; c lives in the
        // same scope as the array, so capturing it by reference is sound.
        std::function<std::unique_ptr<reports::ReportDialog>()> make;
        double fid;
        const char *templateFile;
        const char *caption;
        const char *title;
        // True selects A4; false selects the default paper.
        bool a4;
    };
    const reports::ReportContext c = context();
    const Case cases[] = {
        {[&] { return std::make_unique<TDlgInvoiceJnl>(c); }, 70000, "ESInvJnl.RTM", "Print Invoice Detail List",
         "Sales Invoice Detail List", false},
        {[&] { return std::make_unique<TDlgStockMonthlySales>(c); }, 71000, "ESMSales.RTM",
         "Print Stock Monthly Sales Report", "Stock Monthly Sales Report", true},
        {[&] { return std::make_unique<TDlgClientMonthlySales>(c); }, 72000, "ECMSales.RTM",
         "Print Customer Monthly Sales Report", "Customer Monthly Sales Report", true},
        {[&] { return std::make_unique<TDlgClientStockMSales>(c); }, 73000, "ECSSales.RTM",
         "Print Customer/Stock Sales Report", "Customer/Stock Sales Report", false},
        {[&] { return std::make_unique<TDlgStockClientMSales>(c); }, 74000, "ESCSales.RTM",
         "Print Stock/Customer Sales Report", "Stock/Customer Sales Report", false},
    };
    for (const Case &expected : cases) {
        auto dialog = expected.make();
        dialog->FormShow();
        // Traces every check that follows with the case's caption.
        SCOPED_TRACE(expected.caption);
        EXPECT_EQ(dialog->info().fid, expected.fid);
        EXPECT_EQ(dialog->templateFileName(), QLatin1String(expected.templateFile));
        EXPECT_EQ(dialog->windowTitle(), QLatin1String(expected.caption));
        EXPECT_EQ(dialog->ppReport1.find<report::Label>(QStringLiteral("ppLabelTitle"))->caption,
                  QLatin1String(expected.title));
        // The document name equals the printed title.
        EXPECT_EQ(dialog->ppReport1.page.documentName, QLatin1String(expected.title));
        // Only the paper dimensions are compared, not the rest of the page setup.
        EXPECT_EQ(dialog->ppReport1.page.paperMm,
                  (expected.a4 ? report::PageSetup::a4() : report::PageSetup::defaultPaper()).paperMm);
        // The opener is looked up by the dialog name stored in the dialog's info, as the menu
        // would look it up.
        EXPECT_TRUE(reports::reportDialogOpener(QString::fromLatin1(dialog->info().dialog), c));
        dialog->done(0);
    }
}

// Each per-group statement must reach its rows through an index; quMaster is checked for the stock
// dialog only.
TEST_F(SalesDialogsTest, NoPerGroupStatementScansAWholeLineOrHeaderTable)
{
    const reports::ReportContext c = context();
    TDlgStockMonthlySales stock(c);
    TDlgClientMonthlySales monthly(c);
    TDlgClientStockMSales clientStock(c);
    TDlgStockClientMSales stockClient(c);
    for (db::Query *query : {&stock.quDocuments, &stock.quReturns, &monthly.quDocuments, &monthly.quReturns,
                             &clientStock.quDocuments, &clientStock.quReturns, &stockClient.quDocuments,
                             &stockClient.quReturns, &stock.quMaster}) {
        // The SQL lines are joined, and every named parameter is replaced by a literal so SQLite
        // can explain the statement without binding. For example, "= :ClientCode" becomes "=
        // 'A001'".
        const QString sql =
            query->sql().join(QLatin1Char(' ')).replace(QRegularExpression(QStringLiteral(":\\w+")), QStringLiteral("'A001'"));
        // rowsText returns the plan rows as text, one row per line.
        const QString plan = testsupport::rowsText(dm->dsOndrel, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        SCOPED_TRACE(sql.toStdString() + "\n" + plan.toStdString());
        // A row with "SCAN " but no "INDEX" reads the whole table; a scan using an index passes.
        for (const QString &line : plan.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            EXPECT_FALSE(line.contains(QLatin1String("SCAN ")) && !line.contains(QLatin1String("INDEX")));
    }
}

// Output of the sales analysis: the stock monthly sales as a PDF read back with poppler's pdftotext and
// pdfinfo (A4), and the screenshot command's pictures of the customer/stock dialog with its two ranges.
#include "SalesFixture.h"

#include "platform/report/PagePainter.h"
#include "platform/ui/DBDateEdit.h"
#include "reports/TDlgClientStockMSales.h"
#include "reports/TDlgStockMonthlySales.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace reportstest;

namespace {

// Fixture whose destructor puts the translator back to English, so a test that switches language
// does not leave the switch to the tests after it.
class SalesOutput : public SalesReportsTest
{
protected:
    ~SalesOutput() override { lang::translator().setLanguage(lang::Language::English); }
};

using SalesScreenshot = SalesOutput;

} // namespace

TEST_F(SalesOutput, StockMonthlySalesPdfOnA4WithBothListsAndTheNet)
{
    // Both poppler tools are needed: pdftotext for the words and pdfinfo for the page size.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    // A March invoice and a return of the same stock item, so both lists and the net print.
    post({{QStringLiteral("I001"), QStringLiteral("A001"), QDate(2026, 3, 5), {{"S1", 2, 3, 120, 10}}},
          {QStringLiteral("R001"), QStringLiteral("A001"), QDate(2026, 3, 12), {{"S1", 0, 2, 10}}, true}});
    TDlgStockMonthlySales dialog(context());
    dialog.FormShow();
    dialog.ppReport1.printDateTime = printTime;
    dialog.wwDBDTFromDate->setDate(QDate(2026, 3, 1));
    dialog.wwDBDTToDate->setDate(QDate(2026, 3, 31));
    // Preview records the pages; writePdf then renders that same page model to a file.
    dialog.BitBtnPreviewClick();
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("smsales.pdf"));
    QString error;
    // On failure, writePdf fills error, which is streamed into the message.
    ASSERT_TRUE(report::writePdf(lastPages(), path, &error)) << error.toStdString();
    // -layout keeps columns on their lines, and "-" sends the text to standard output.
    const QString text = toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    for (const char *want : {"Stock Monthly Sales Report", "Sales Invoice", "Sales Return", "Sub-Total:",
                             "Individual Sub-Total:", "Net Total:", "2BOX3PCS", "243.00", "223.00"})
        EXPECT_TRUE(text.contains(QLatin1String(want))) << want << " not in:\n" << text.toStdString();
    // pdfinfo reports the size in points. A4 is 210 x 297 mm, which at 72 points per inch is about
    // 595 x 842.
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                                             .match(toolOutput(QStringLiteral("pdfinfo"), {path}));
    ASSERT_TRUE(size.hasMatch());
    EXPECT_NEAR(size.captured(1).toDouble(), 595, 1);
    EXPECT_NEAR(size.captured(2).toDouble(), 842, 1);
}

// Screenshots of the customer/stock dialog in every language, under the name given.
TEST_F(SalesScreenshot, CustomerStockDialogWithItsTwoRanges)
{
    expectScreenshotsInEveryLanguage([this] { return std::make_unique<TDlgClientStockMSales>(context()); },
                                     QStringLiteral("DlgClientStockMSales"));
}

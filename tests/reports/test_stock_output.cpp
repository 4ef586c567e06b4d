// Output of the stock reports: the stock card's PDF read back with poppler's pdftotext, and the screenshot
// command's pictures of the stock card, adjustment list and stock balance dialogs and of the card's
// preview in the three languages, with their layout checks.
#include "StockReportsFixture.h"

#include "platform/report/PagePainter.h"
#include "platform/report/PreviewDialog.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/LayoutReview.h"
#include "reports/TDlgStockAdjustment.h"
#include "reports/TDlgStockBalance.h"
#include "reports/TDlgStockJnl.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace reportstest;

namespace {

// Seeds stock for P1, then posts a February adjustment before the March period the card covers,
// plus a March purchase and a March invoice that fall inside it.
class StockOutput : public StockReportsTest
{
protected:
    void SetUp() override
    {
        StockReportsTest::SetUp();
        seedStock();
        postAdjustment({QStringLiteral("J0001"), QDate(2026, 2, 10), QStringLiteral("P1"), QStringLiteral("Purchase"), 0, 5,
                        QStringLiteral("Found in the back store")});
        postPurchase({QStringLiteral("P0001"), QDate(2026, 3, 1), QStringLiteral("P1"), 4});
        postInvoice({QStringLiteral("I0002"), QDate(2026, 3, 15), QStringLiteral("P1"), 3});
    }

    // FormShow comes first, and only then are the print time and the 1 to 31 March range set over
    // the shown dialog; the preview click runs the report, whose pages are read back through
    // lastPages() or runner.runs.
    std::unique_ptr<TDlgStockJnl> runCard()
    {
        auto dialog = std::make_unique<TDlgStockJnl>(context());
        dialog->FormShow();
        // A fixed print time keeps the printed-at text the same from run to run, so the PDF text
        // and the screenshots can be compared.
        dialog->ppReport1.printDateTime = printTime;
        dialog->wwDBDTFromDate->setDate(QDate(2026, 3, 1));
        dialog->wwDBDTToDate->setDate(QDate(2026, 3, 31));
        dialog->BitBtnPreviewClick();
        return dialog;
    }

    // Processing events after activation lets the window lay out and paint before checkLayout or a
    // screenshot reads it.
    static void showActive(QWidget &window)
    {
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }
};

using StockScreenshot = StockOutput;

} // namespace

TEST_F(StockOutput, StockCardPdfHoldsTheCard)
{
    // Without pdftotext the PDF cannot be read back, so the test is skipped rather than failed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    runCard();
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("card.pdf"));
    QString error;
    ASSERT_TRUE(report::writePdf(lastPages(), path, &error)) << error.toStdString();
    QProcess tool;
    // -layout keeps the columns in page order, and "-" sends the text to standard output, where
    // readAllStandardOutput collects it.
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // A tool that runs longer than 30 seconds fails the test instead of hanging it.
    ASSERT_TRUE(tool.waitForFinished(30000));
    const QString text = QString::fromUtf8(tool.readAllStandardOutput());
    for (const char *want : {"Stock Journal Report", "01/03/2026 - 31/03/2026", "Pens", "Opening:", "P0001",
                             "V1 Willow Supplies", "I0002", "A001 Alder Trading Ltd", "Purchase", "Invoice"})
        EXPECT_TRUE(text.simplified().contains(QLatin1String(want))) << want << " not in:\n" << text.toStdString();
}

TEST_F(StockScreenshot, StockCardAdjustmentAndBalanceDialogsAndTheCardPreview)
{
    // When the variable is empty, the layout and caption checks still run but no pictures are
    // saved.
    const QByteArray folder = qgetenv("TOLVANE_SCREENSHOT_DIR");
    for (lang::Language language : lang::allLanguages) {
        // The language is set before the dialogs are built, so each one takes its captions in that
        // language.
        lang::translator().setLanguage(language);
        const QString tag = lang::languageTag(language);
        SCOPED_TRACE(tag.toStdString());
        auto card = runCard();
        TDlgStockAdjustment adjustments(context());
        adjustments.FormShow();
        TDlgStockBalance balance(context());
        balance.FormShow();
        for (std::pair<QWidget *, const char *> window :
             {std::pair<QWidget *, const char *>{card.get(), "DlgStockJnl"},
              {&adjustments, "DlgStockAdjustment"},
              {&balance, "DlgStockBalance"}}) {
            showActive(*window.first);
            EXPECT_EQ(ui::checkLayout(*window.first), QStringList()) << window.second;
            if (language != lang::Language::English) {
                // In every language but English, the joined captions must contain Chinese text.
                EXPECT_TRUE(ui::hasChinese(ui::captionsOf(*window.first).join(QString()))) << window.second;
            }
            if (!folder.isEmpty()) {
                EXPECT_TRUE(ui::saveScreenshot(*window.first, QString::fromLocal8Bit(folder),
                                               QString::fromLatin1(window.second) + QLatin1Char('-') + tag));
            }
            // Each window is hidden before the next one is shown, so only one is active at a time.
            window.first->hide();
        }
        // Built from the pages of the latest recorded run and the card's report language; the card
        // hook below then sets the preview up as the card's own preview would be.
        report::PreviewDialog preview(runner.runs.back().pages, card->ppReport1.language);
        card->ppReport1PreviewFormCreate(preview);
        // A fixed size makes the layout check and the screenshots comparable between languages.
        preview.resize(1100, 800);
        showActive(preview);
        EXPECT_EQ(ui::checkLayout(preview), QStringList());
        if (!folder.isEmpty()) {
            EXPECT_TRUE(ui::saveScreenshot(preview, QString::fromLocal8Bit(folder), QStringLiteral("SJnlPreview-") + tag));
        }
        preview.hide();
        // All three dialogs are closed before the next language builds fresh ones.
        adjustments.done(0);
        balance.done(0);
        card->done(0);
    }
}

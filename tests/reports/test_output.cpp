// Output of the customer journal: its PDF read back with poppler's pdftotext in English and Traditional
// Chinese, the statement's (a customer's pages his own) and the landscape aging's, and the screenshot
// command's pictures of the journal, balance and statement dialogs and of the journal's and the
// statement's previews in the three languages, with their layout checks.
#include "ReportsFixture.h"

#include "platform/report/PagePainter.h"
#include "platform/report/PreviewDialog.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/LayoutReview.h"
#include "reports/TDlgARJournal.h"
#include "reports/TDlgClientAging.h"
#include "reports/TDlgClientBalance.h"
#include "reports/TDlgClientStatement.h"
#include "reports/TDlgApJournal.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace reportstest;

namespace {

// Runs pdftotext with -layout, which keeps each printed line's columns together on one text line;
// the output name "-" sends the text to standard output, which toolOutput returns, with pages
// separated by form feeds.
QString pdfText(const QString &path)
{
    return toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

// Shows, activates and marks the window active, then handles pending events, so the show and
// activation are done before the caller checks its layout or takes its picture.
void showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
}

// Each test starts with the seeded journal, and the destructor sets the shared translator back to
// English, so a test that loops through languages leaves none set for the next one.
class JournalOutput : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        seedJournal();
    }
    ~JournalOutput() override { lang::translator().setLanguage(lang::Language::English); }

    // Opens the journal dialog, fixes its print time, asks for March 2026 and previews; the run's
    // pages become lastPages(), and the dialog is returned so callers can show it or hand its
    // report to a preview.
    std::unique_ptr<TDlgARJournal> runJournal()
    {
        auto dialog = std::make_unique<TDlgARJournal>(context());
        dialog->FormShow();
        // A fixed print time makes the printed date and time repeatable; the English PDF check
        // looks for 01/04/2026 08:15:00.
        dialog->ppReport1.printDateTime = printTime;
        dialog->wwDBDTFromDate->setDate(QDate(2026, 3, 1));
        dialog->wwDBDTToDate->setDate(QDate(2026, 3, 31));
        dialog->BitBtnPreviewClick();
        return dialog;
    }

    std::unique_ptr<TDlgClientStatement> runStatement()
    {
        auto dialog = std::make_unique<TDlgClientStatement>(context());
        dialog->FormShow();
        dialog->ppReport1.printDateTime = printTime;
        // Only To is set; From keeps what FormShow put there, and the statement test expects the
        // run to cover both Alder Trading Ltd and Birch Co.
        dialog->wwDBLCTo->setText(QStringLiteral("A002"));
        dialog->wwDBDTFromDate->setDate(QDate(2026, 3, 1));
        dialog->wwDBDTToDate->setDate(QDate(2026, 3, 31));
        dialog->BitBtnPreviewClick();
        return dialog;
    }
};

using Screenshot = JournalOutput;

} // namespace

TEST_F(JournalOutput, PdfHoldsTheJournalInEnglishAndChinese)
{
    // Without pdftotext the PDF cannot be read back, so the test is skipped rather than failed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    QTemporaryDir out;
    for (lang::Language language : {lang::Language::English, lang::Language::TraditionalChinese}) {
        lang::translator().setLanguage(language);
        runJournal();
        const QString path = out.filePath(lang::languageTag(language) + QStringLiteral(".pdf"));
        QString error;
        ASSERT_TRUE(report::writePdf(lastPages(), path, &error)) << error.toStdString();
        // pdftotext gives some ideographs as the Kangxi radicals of the same shape; NFKC maps them back.
        const QString text = pdfText(path).normalized(QString::NormalizationForm_KC);
        // English checks the company, title, a customer, the printed range, a document number, a
        // negative amount in parentheses, the grand total and the print time; Chinese checks
        // translated captions and that amounts keep the same 1,600.24 form.
        const QStringList expected =
            language == lang::Language::English
                ? QStringList{"Tolvane Sample Trading", "Account Receivable Journal Report", "Alder Trading Ltd",
                              "A001 - C001; 01/03/2026 - 31/03/2026", "PM000001", "1,600.24", "(50.25)",
                              "Grand Total:", "1,439.29", "01/04/2026 08:15:00"}
                : QStringList{"應收帳款日記帳報表", "列印範圍：", "客戶編號", "日期", "貿易公司", "1,600.24", "總計："};
        // The wanted strings are normalized the same way as the text, so both sides are compared
        // in NFKC form.
        for (const QString &want : expected)
            EXPECT_TRUE(text.contains(want.normalized(QString::NormalizationForm_KC))) << want.toStdString() << " not in:\n" << text.toStdString();
    }
}

TEST_F(JournalOutput, StatementPdfGivesEachCustomerHisPagesAndTheAgingIsLandscape)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    QTemporaryDir out;
    runStatement();
    const QString statement = out.filePath(QStringLiteral("statement.pdf"));
    QString error;
    ASSERT_TRUE(report::writePdf(lastPages(), statement, &error)) << error.toStdString();
    // pdftotext ends each page with a form feed; SkipEmptyParts drops the empty piece after the
    // last one, so the list holds one entry per page.
    const QStringList pages = pdfText(statement).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    // Each page must name its own customer and not the other, and read Page: 1, so page numbers
    // start again for each customer.
    for (auto [page, name, other] : {std::tuple{0, "Alder Trading Ltd", "Birch Co"},
                                     std::tuple{1, "Birch Co", "Alder Trading Ltd"}}) {
        EXPECT_TRUE(pages.at(page).contains(QLatin1String(name))) << pages.at(page).toStdString();
        EXPECT_FALSE(pages.at(page).contains(QLatin1String(other)));
        // The word boundary keeps Page: 10 or Page: 12 from passing as Page: 1.
        EXPECT_TRUE(pages.at(page).contains(QRegularExpression(QStringLiteral("Page:\\s+1\\b"))));
        EXPECT_TRUE(pages.at(page).contains(QLatin1String("STATEMENT")));
    }

    TDlgClientAging aging(context());
    aging.FormShow();
    aging.BitBtnPreviewClick();
    const QString agingPdf = out.filePath(QStringLiteral("aging.pdf"));
    ASSERT_TRUE(report::writePdf(lastPages(), agingPdf, &error)) << error.toStdString();
    const QString info = toolOutput(QStringLiteral("pdfinfo"), {agingPdf});
    // pdfinfo reports the size as width x height in points; the first capture is the width, so 842
    // across by 595 down means the long side runs across.
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    // The default paper (A4 in these tests) turned landscape, in points.
    EXPECT_NEAR(size.captured(1).toDouble(), 842, 1);
    EXPECT_NEAR(size.captured(2).toDouble(), 595, 1);
}

TEST_F(Screenshot, StatementDialogAndItsPreview)
{
    // When TOLVANE_SCREENSHOT_DIR is unset or empty, every check still runs and only the saving of
    // pictures is skipped.
    const QByteArray folder = qgetenv("TOLVANE_SCREENSHOT_DIR");
    for (lang::Language language : lang::allLanguages) {
        lang::translator().setLanguage(language);
        const QString tag = lang::languageTag(language);
        SCOPED_TRACE(tag.toStdString());
        auto statement = runStatement();
        showActive(*statement);
        EXPECT_EQ(ui::checkLayout(*statement), QStringList());
        // Outside English the dialog's captions must hold Chinese, so a dialog left untranslated
        // fails.
        if (language != lang::Language::English) {
            EXPECT_TRUE(ui::hasChinese(ui::captionsOf(*statement).join(QString())));
        }
        if (!folder.isEmpty()) {
            EXPECT_TRUE(ui::saveScreenshot(*statement, QString::fromLocal8Bit(folder),
                                           QStringLiteral("DlgClientStatement-") + tag));
        }
        // The dialog is hidden first so that only the preview is on screen while it is checked and
        // captured.
        statement->hide();
        // The preview is built from the newest recorded run's pages in the report's language, then
        // handed to the dialog's own preview-creation handler before it is shown.
        report::PreviewDialog preview(runner.runs.back().pages, statement->ppReport1.language);
        statement->ppReport1PreviewFormCreate(preview);
        preview.resize(1100, 800);
        showActive(preview);
        EXPECT_EQ(ui::checkLayout(preview), QStringList());
        if (!folder.isEmpty()) {
            EXPECT_TRUE(ui::saveScreenshot(preview, QString::fromLocal8Bit(folder), QStringLiteral("StatemtPreview-") + tag));
        }
        preview.hide();
    }
}

TEST_F(Screenshot, JournalAndBalanceDialogsAndTheJournalPreview)
{
    const QByteArray folder = qgetenv("TOLVANE_SCREENSHOT_DIR");
    for (lang::Language language : lang::allLanguages) {
        lang::translator().setLanguage(language);
        const QString tag = lang::languageTag(language);
        SCOPED_TRACE(tag.toStdString());
        auto journal = runJournal();
        TDlgClientBalance balance(context());
        balance.FormShow();
        for (std::pair<QWidget *, const char *> window :
             {std::pair<QWidget *, const char *>{journal.get(), "DlgARJournal"}, {&balance, "DlgClientBalance"}}) {
            showActive(*window.first);
            EXPECT_EQ(ui::checkLayout(*window.first), QStringList()) << window.second;
            if (language != lang::Language::English) {
                EXPECT_TRUE(ui::hasChinese(ui::captionsOf(*window.first).join(QString()))) << window.second;
            }
            if (!folder.isEmpty()) {
                EXPECT_TRUE(ui::saveScreenshot(*window.first, QString::fromLocal8Bit(folder),
                                               QString::fromLatin1(window.second) + QLatin1Char('-') + tag));
            }
            window.first->hide();
        }
        // The balance dialog was only shown, never previewed, so the newest run is still the
        // journal's.
        report::PreviewDialog preview(runner.runs.back().pages, journal->ppReport1.language);
        journal->ppReport1PreviewFormCreate(preview);
        preview.resize(1100, 800);
        showActive(preview);
        EXPECT_EQ(ui::checkLayout(preview), QStringList());
        if (!folder.isEmpty()) {
            EXPECT_TRUE(ui::saveScreenshot(preview, QString::fromLocal8Bit(folder), QStringLiteral("ArJnlPreview-") + tag));
        }
        preview.hide();
    }
}

TEST_F(Screenshot, ReportDesignerOnTheCustomerJournal)
{
    const QByteArray folder = qgetenv("TOLVANE_SCREENSHOT_DIR");
    // The designer is built once on the journal dialog's report, with a template file name and the
    // test database's folder, and reused for every language.
    TDlgARJournal journal(context());
    journal.FormShow();
    report::DesignerOptions options;
    options.templateFileName = QStringLiteral("EArJnl.RTM");
    options.dataFolder = dm->dsOndrel.path();
    report::ReportDesigner designer(journal.ppReport1, options);
    // The selection is made before the loop, so each language checks and captures the designer
    // with ppDBTextTotalDr selected.
    designer.document().select(designer.document().find(QStringLiteral("ppDBTextTotalDr")));
    for (lang::Language language : lang::allLanguages) {
        lang::translator().setLanguage(language);
        const QString tag = lang::languageTag(language);
        SCOPED_TRACE(tag.toStdString());
        showActive(designer);
        QApplication::processEvents();
        EXPECT_EQ(ui::checkLayout(designer), QStringList());
        // The window title is added to the captions, so it too must be in Chinese and must have
        // its glyphs.
        const QString captions = ui::captionsOf(designer).join(QString()) + designer.windowTitle();
        if (language != lang::Language::English) {
            EXPECT_TRUE(ui::hasChinese(captions));
        }
        // An empty string means missingGlyphs found no character of the captions lacking a glyph
        // in the designer.
        EXPECT_EQ(ui::missingGlyphs(captions, designer), QString());
        if (!folder.isEmpty()) {
            EXPECT_TRUE(ui::saveScreenshot(designer, QString::fromLocal8Bit(folder), QStringLiteral("ArJnlDesigner-") + tag));
        }
    }
    designer.hide();
    lang::translator().setLanguage(lang::Language::English);
}

TEST_F(Screenshot, VendorJournalDialog)
{
    const QByteArray folder = qgetenv("TOLVANE_SCREENSHOT_DIR");
    for (lang::Language language : lang::allLanguages) {
        lang::translator().setLanguage(language);
        const QString tag = lang::languageTag(language);
        SCOPED_TRACE(tag.toStdString());
        TDlgApJournal journal(context());
        journal.FormShow();
        showActive(journal);
        EXPECT_EQ(ui::checkLayout(journal), QStringList());
        if (language != lang::Language::English) {
            EXPECT_TRUE(ui::hasChinese(ui::captionsOf(journal).join(QString())));
        }
        if (!folder.isEmpty()) {
            EXPECT_TRUE(ui::saveScreenshot(journal, QString::fromLocal8Bit(folder), QStringLiteral("DlgApJournal-") + tag));
        }
        journal.hide();
    }
}

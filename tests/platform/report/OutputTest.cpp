// Output: PDF files checked with poppler's pdftotext and pdfinfo, the preview window, and printing
// through the print dialog (replaced here by one that prints to a PDF file).
#include "ReportTestSupport.h"

#include "platform/lang/Translator.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PreviewDialog.h"
#include "platform/report/RecordingReportRunner.h"
#include "platform/ui/ExceptionHandler.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

using namespace report;
using namespace reporttest;

namespace {

// Runs a command-line tool found on PATH and returns its standard output, or an empty string when
// the tool is missing. It waits at most 30 seconds and ignores the exit code, so an empty result
// looks the same as a tool that printed nothing.
QString runTool(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Expands to an unbraced if whose body is GTEST_SKIP, which returns from the current function, so
// it belongs at the top level of a test body and needs a trailing semicolon. It checks only for
// pdftotext, but the tests also call pdfinfo from the same package.
#define REQUIRE_POPPLER()                                                                                    \
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())                               \
    GTEST_SKIP() << "poppler-utils is not installed"

QString pdfText(const QString &path)
{
    // -layout keeps the columns in their printed positions, and "-" sends the text to standard
    // output instead of a file.
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

QString pdfInfo(const QString &path)
{
    return runTool(QStringLiteral("pdfinfo"), {path});
}

TEST(Output, PdfHoldsTheReportTextIncludingChineseAndOnePagePerModelPage)
{
    // The skip comes before any PDF is written, so nothing is generated when poppler is absent.
    REQUIRE_POPPLER();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal.pdf"));
    SampleJournal fixture;
    const auto pages = fixture.report.generate();
    QString error;
    // writePdf reports its failure through the error string, which is streamed so a failed write
    // shows the reason.
    ASSERT_TRUE(writePdf(*pages, path, &error)) << error.toStdString();
    const QString text = pdfText(path);
    for (const char *expected : {"Account Receivable Journal Report", "Tolvane Sample Trading", "Alder Trading Ltd",
                                 "INV1000", "1,300.00", "(50.25)", "Grand Total:", "Printed at:",
                                 "31/03/2026 17:45:10"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // (pdftotext maps the glyph of the first character to its radical form, so only the rest is compared.)
    EXPECT_TRUE(text.contains(QStringLiteral("江貿易公司"))) << text.toStdString();
    const QString info = pdfInfo(path);
    // Requiring whitespace before the number and a newline after it makes the match exact, so a
    // three-page report cannot pass on a line reading "Pages: 13".
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages->pageCount()))))
        << info.toStdString();
    // pdfinfo prints the document title from the PDF's metadata, so this checks the title rather
    // than the page text.
    EXPECT_TRUE(info.contains(QStringLiteral("Account Receivable Journal Report"))) << info.toStdString();
}

TEST(Output, PdfPageSizeFollowsPaperAndOrientation)
{
    REQUIRE_POPPLER();
    struct Case
    {
        PageSetup setup;
        const char *points;
    };
    PageSetup landscape = PageSetup::letter();
    landscape.orientation = QPageLayout::Landscape;
    // Millimetres become points as mm / 25.4 * 72, rounded to the nearest point: 88.9 mm gives
    // 252.0 and 38 mm gives 107.7, so 252 x 108. For 210 x 178 mm the values are 595.3 and 504.6,
    // so 595 x 505. For 172 x 89 mm they are 487.6 and 252.3, so 488 x 252.
    const Case cases[] = {
        {PageSetup::letter(), "612 x 792 pts"},
        {landscape, "792 x 612 pts"},
        // The PDF's media box is in whole points.
        {PageSetup::a4(), "595 x 842 pts"},
        {PageSetup::custom(88.9, 38), "252 x 108 pts"},
        {PageSetup::custom(210, 178), "595 x 505 pts"},
        {PageSetup::custom(172, 89), "488 x 252 pts"},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        // Tags every failure inside this iteration with the expected size, which tells the cases
        // apart.
        SCOPED_TRACE(c.points);
        Report report;
        report.page = c.setup;
        report.main.detail = Band(QStringLiteral("ppDetailBand1"), 10);
        report.main.detail.addLabel(QStringLiteral("lbl"), {0, 0, 20, 5}, QStringLiteral("Cheque"));
        // Each case writes to the same file name, overwriting the previous case's PDF before it is
        // inspected.
        const QString path = dir.filePath(QStringLiteral("page.pdf"));
        ASSERT_TRUE(writePdf(*report.generate(), path));
        const QString info = pdfInfo(path);
        EXPECT_TRUE(info.contains(QLatin1String(c.points))) << info.toStdString();
        EXPECT_TRUE(pdfText(path).contains(QStringLiteral("Cheque")));
    }
}

TEST(Output, UnwritablePdfPathIsReportedNotIgnored)
{
    Report report;
    report.main.detail = Band(QStringLiteral("ppDetailBand1"), 10);
    QString error;
    // The folder does not exist, so the file cannot be created. writePdf must return false and
    // also leave a non-empty message.
    EXPECT_FALSE(writePdf(*report.generate(), QStringLiteral("/nonexistent-folder/x.pdf"), &error));
    EXPECT_FALSE(error.isEmpty());
}

// A runner whose print dialog prints to a PDF file, and whose preview is inspected instead of waited on.
class ScriptedRunner : public QtReportRunner
{
public:
    QString printPath;
    // Zero leaves the printer's print range untouched. A positive fromPage selects the pages
    // fromPage to toPage.
    int fromPage = 0, toPage = 0; // a page range chosen in the print dialog
    std::function<void(PreviewDialog &)> inspect;
    // Counts calls to choosePrinter, so tests can tell whether a print went through the dialog.
    int printDialogs = 0;

protected:
    // Stands in for the print dialog without showing anything. Returning true acts as an accepted
    // dialog, and the printer writes a PDF to printPath.
    bool choosePrinter(QPrinter &printer, QWidget *) override
    {
        ++printDialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printPath);
        // As Qt's print dialog does: the chosen printer's default paper and margins.
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10)));
        if (fromPage > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(fromPage, toPage);
        }
        return true;
    }
    void showPreview(PreviewDialog &preview) override
    {
        // The dialog is shown modelessly instead of being executed. Processing events lets it lay
        // out and paint before inspect runs, and closing it afterwards returns control to the
        // test.
        preview.show();
        QApplication::processEvents();
        if (inspect)
            inspect(preview);
        preview.close();
    }
};


// Printed through the print dialog (to its PDF printer), a report keeps its own paper, and its text starts
// at its own left margin.
TEST(Output, PrintingKeepsTheReportsPaperAndMargins)
{
    REQUIRE_POPPLER();
    QTemporaryDir dir;
    ScriptedRunner runner;
    runner.printPath = dir.filePath(QStringLiteral("invoice.pdf"));
    ScopedReportRunner installed(runner);
    Report report;
    // 210 x 178 mm differs from the Letter paper set in choosePrinter, so the 595 x 505 check
    // proves the report's own paper won.
    report.page = PageSetup::custom(210, 178);
    report.page.marginsMm = QMarginsF(1, 5, 1, 0);
    report.main.detail = Band(QStringLiteral("ppDetailBand1"), 10);
    report.main.detail.addLabel(QStringLiteral("lbl"), {0, 0, 40, 5}, QStringLiteral("Invoice"));
    report.run(Device::Printer);
    EXPECT_TRUE(pdfInfo(runner.printPath).contains(QStringLiteral("595 x 505 pts"))) << pdfInfo(runner.printPath).toStdString();
    // -bbox prints each word as an HTML-like element carrying its bounding box in points. The
    // regex captures the left edge of "Invoice".
    const QString words = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), runner.printPath, QStringLiteral("-")});
    const QRegularExpressionMatch word =
        QRegularExpression(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>Invoice<")).match(words);
    ASSERT_TRUE(word.hasMatch()) << words.toStdString();
    // The label sits at x = 0 inside a 1 mm left margin, which is about 2.83 pt. The printer's 10
    // pt margin would put the word near 12.8 pt, well outside the 1.0 tolerance.
    EXPECT_NEAR(word.captured(1).toDouble(), 1 / 25.4 * 72, 1.0);   // 1 mm, in points
}

TEST(Output, PreviewOpensMaximisedAtPageWidthWithNavigationAndPrintsThroughThePrintDialog)
{
    REQUIRE_POPPLER();
    QTemporaryDir dir;
    ScriptedRunner runner;
    runner.printPath = dir.filePath(QStringLiteral("printed.pdf"));
    ScopedReportRunner installed(runner);
    SampleJournal fixture;
    // The preview speaks the program's language, not the report's.
    lang::translator().setLanguage(lang::Language::TraditionalChinese);
    bool created = false;
    fixture.report.onPreviewFormCreate = [&](QDialog &dialog) {
        created = true;
        // The callback gets the dialog before it is shown, which is where its maximised state can
        // be checked.
        EXPECT_TRUE(dialog.windowState() & Qt::WindowMaximized);
    };
    int pageCount = 0;
    runner.inspect = [&](PreviewDialog &preview) {
        PageView *widget = preview.previewWidget();
        EXPECT_EQ(widget->zoomMode(), PageView::ZoomMode::FitToWidth);
        EXPECT_TRUE(preview.isModal());
        pageCount = widget->pageCount();
        // calcCount is read here, so any calculation caused by the page turns or the print below
        // would change it.
        const int calcsBefore = fixture.calcCount;
        preview.findChild<QAction *>(QStringLiteral("actionLast"))->trigger();
        // Pages are numbered from 1, so the last page's number equals pageCount.
        EXPECT_EQ(preview.currentPage(), pageCount);
        preview.findChild<QAction *>(QStringLiteral("actionFirst"))->trigger();
        preview.findChild<QAction *>(QStringLiteral("actionNext"))->trigger();
        EXPECT_EQ(preview.currentPage(), 2);
        EXPECT_EQ(preview.findChild<QAction *>(QStringLiteral("actionPrint"))->text(), QStringLiteral("列印..."));
        // Printing from inside the preview goes through choosePrinter, which explains why
        // printDialogs is 1 after the screen run.
        preview.findChild<QAction *>(QStringLiteral("actionPrint"))->trigger();
        EXPECT_EQ(fixture.calcCount, calcsBefore); // turning pages and printing replay the cache
    };
    fixture.report.run(Device::Screen);
    lang::translator().setLanguage(lang::Language::English);
    EXPECT_TRUE(created);
    EXPECT_EQ(pageCount, fixture.report.cachedPages()->pageCount());
    EXPECT_GT(pageCount, 1);
    EXPECT_EQ(runner.printDialogs, 1);
    EXPECT_TRUE(pdfText(runner.printPath).contains(QStringLiteral("Alder Trading Ltd")));

    // Print straight from the dialog's Print button goes through the same print dialog.
    QFile::remove(runner.printPath);
    fixture.report.run(Device::Printer);
    EXPECT_EQ(runner.printDialogs, 2);
    EXPECT_TRUE(pdfInfo(runner.printPath).contains(QStringLiteral("Pages:")));

    // A page range chosen in the print dialog prints those pages only.
    runner.fromPage = runner.toPage = 2;
    fixture.report.run(Device::Printer);
    EXPECT_TRUE(pdfInfo(runner.printPath).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    EXPECT_TRUE(pdfText(runner.printPath).contains(QStringLiteral("Grand Total:")));

    const QString pdf = dir.filePath(QStringLiteral("run.pdf"));
    fixture.report.run(Device::Pdf, pdf);
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Grand Total:")));
}

// A print that fails from the preview's Print button reaches the user through the exception handler;
// nothing unwinds through the button's signal.
TEST(Output, PrintFailingFromThePreviewIsReportedNotThrownThroughTheButton)
{
    // Replaces the global exception handler with one that only collects the messages. The previous
    // handler is restored before any assertion that could fail.
    struct Recorder : ui::ExceptionHandler
    {
        QStringList messages;
        void handleException(QObject *, const std::exception &error) override
        {
            messages << QString::fromUtf8(error.what());
        }
    } recorder;
    ui::ExceptionHandler *previous = ui::setExceptionHandler(&recorder);
    ScriptedRunner runner;
    // The folder does not exist, so opening the PDF printer fails when Print is triggered.
    runner.printPath = QStringLiteral("/nonexistent-folder/printed.pdf");
    runner.inspect = [](PreviewDialog &preview) {
        preview.findChild<QAction *>(QStringLiteral("actionPrint"))->trigger();
    };
    SampleJournal fixture;
    // The runner is called directly rather than installed. The failure must be handled inside the
    // button's slot and not escape the run.
    EXPECT_NO_THROW(runner.run(fixture.report, Device::Screen, {}));
    ui::setExceptionHandler(previous);
    EXPECT_EQ(runner.printDialogs, 1);
    EXPECT_EQ(recorder.messages, QStringList({"The printer could not be opened."}));
}

// The preview shows a page of a report that spilled to its temporary file, pictures included, by
// reading that page back when it is turned to.
TEST(Output, PreviewShowsSpilledPagesAsItTurnsToThem)
{
    const QColor colours[] = {QColor(200, 30, 30), QColor(30, 160, 40), QColor(40, 40, 210)};
    MemoryPipeline rows(QStringLiteral("rows"), {"N"}, {{0}, {1}, {2}});
    Report report;
    report.addPipeline(rows);
    report.page = PageSetup::custom(100, 100);
    // A budget of 1024 bytes is far below the size of a page with a picture, which forces pages
    // out to the temporary file.
    report.pageMemoryBudget = 1024;
    report.main.pipeline = rows.name();
    // An 80 mm band on 100 mm paper leaves no room for a second record, so three rows make three
    // pages.
    report.main.detail = Band(QStringLiteral("d"), 80); // one record a page
    auto &picture = report.main.detail.add<Image>(QStringLiteral("ppImage1"), {10, 10, 60, 60});
    // Each record gives the picture a solid colour picked by the row's N value, so every page can
    // be recognised by its colour.
    rows.onRecordChange = [&](Pipeline &p) {
        QImage made(32, 32, QImage::Format_RGB32);
        made.fill(colours[p.value(QStringLiteral("N")).toInt()]);
        picture.picture = made;
    };
    const auto pages = report.generate();
    ASSERT_EQ(pages->pageCount(), 3);
    ASSERT_GT(pages->spilledPageCount(), 0); // and every picture

    PreviewDialog preview(pages, EngineLanguage::Default);
    preview.resize(800, 600);
    preview.show();
    QApplication::processEvents();
    // Grabs the viewport and, for each colour in turn, scans every second pixel until a match is
    // found. The inner break leaves the x loop, and the y condition then stops the scan for that
    // colour. The result lists the indices of the colours seen, in order.
    auto coloursShown = [&] {
        const QImage shot = preview.previewWidget()->viewport()->grab().toImage();
        QList<int> found;
        for (int k = 0; k < 3; ++k)
            for (int y = 0; y < shot.height() && !found.contains(k); y += 2)
                for (int x = 0; x < shot.width(); x += 2)
                    if (shot.pixelColor(x, y) == colours[k]) {
                        found << k;
                        break;
                    }
        return found;
    };
    // Only the current page's colour may show, so page 1 alone is expected, and spilled pages must
    // be read back when turned to.
    EXPECT_EQ(coloursShown(), QList<int>({0}));
    preview.findChild<QAction *>(QStringLiteral("actionNext"))->trigger();
    EXPECT_EQ(coloursShown(), QList<int>({1}));
    preview.findChild<QAction *>(QStringLiteral("actionLast"))->trigger();
    EXPECT_EQ(coloursShown(), QList<int>({2}));
    EXPECT_EQ(preview.findChild<QLabel *>(QStringLiteral("pageLabel"))->text(), QStringLiteral("Page 3 of 3"));
}

TEST(Output, RecordingRunnerKeepsTheRunsInsteadOfShowingThem)
{
    RecordingReportRunner runner;
    {
        ScopedReportRunner installed(runner);
        SampleJournal fixture;
        fixture.report.run(Device::Screen);
        fixture.report.run(Device::Printer);
    }
    // The recording runner keeps one entry for each run, in call order, and neither run is shown.
    ASSERT_EQ(runner.runs.size(), 2u);
    EXPECT_EQ(runner.runs[0].device, Device::Screen);
    EXPECT_EQ(runner.runs[1].device, Device::Printer);
    EXPECT_EQ(runner.runs[0].documentName, QStringLiteral("Account Receivable Journal Report"));
    // The recorded pages stay usable after the fixture that produced them has been destroyed.
    EXPECT_FALSE(runner.runs[1].pages->texts(QStringLiteral("txtBillNo")).isEmpty());
    // Leaving the scope has uninstalled the recording runner.
    EXPECT_NE(&reportRunner(), &runner);
}

// Run under xvfb-run with the xcb platform and TOLVANE_PREVIEW_SCREENSHOT=<file.png> to take a
// picture of the preview window; skipped otherwise.
TEST(Output, PreviewScreenshot)
{
    const QString target = qEnvironmentVariable("TOLVANE_PREVIEW_SCREENSHOT");
    if (target.isEmpty())
        GTEST_SKIP() << "TOLVANE_PREVIEW_SCREENSHOT not set";
    ScriptedRunner runner;
    runner.inspect = [&](PreviewDialog &preview) {
        // Twenty rounds of 50 ms give the window about a second to map and paint under the X
        // server before the grab.
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            QThread::msleep(50);
        }
        QScreen *screen = preview.screen();
        // grabWindow(0) captures the whole screen the preview is on, not only the dialog.
        EXPECT_TRUE(screen->grabWindow(0).save(target));
    };
    ScopedReportRunner installed(runner);
    SampleJournal fixture;
    fixture.report.run(Device::Screen);
}

} // namespace

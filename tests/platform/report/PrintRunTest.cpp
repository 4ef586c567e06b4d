// What a print run proposes and shows beyond its pages: the PDF file the print dialog offers, and the
// page count with Cancel while a long report is generated.
#include "platform/db/DatabaseError.h"
#include "platform/report/MemoryPipeline.h"
#include "platform/report/PrintChoices.h"
#include "platform/report/RecordingReportRunner.h"
#include "platform/report/ReportRunner.h"
#include "tests/support/ScopedEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace report;

namespace {

// A print dialog that notes the file it would offer for "Print to File (PDF)", then prints to the file
// the test picks, or is cancelled when none is picked.
class ProposalRunner : public QtReportRunner
{
public:
    QString proposed;
    QString printTo;

protected:
    bool choosePrinter(QPrinter &printer, QWidget *) override
    {
        proposed = printer.outputFileName();
        if (printTo.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printTo);
        return true;
    }
};

void oneLineReport(Report &report, const QString &documentName)
{
    report.page.documentName = documentName;
    report.main.detail = Band(QStringLiteral("ppDetailBand1"), 10);
    report.main.detail.addLabel(QStringLiteral("lbl"), {0, 0, 40, 5}, QStringLiteral("Balance"));
}

} // namespace

// The print dialog's PDF file goes to ~/Documents, then to the folder the last PDF went to; never to the
// data folder (the current folder), whose backup would pack it.
TEST(PrintChoices, APdfGoesToDocumentsThenToTheLastFolderButNeverIntoTheDataFolder)
{
    QTemporaryDir home;
    testsupport::ScopedEnvironment environment;
    environment.set("HOME", home.path().toLocal8Bit());
    environment.set("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());   // no user-dirs.dirs
    const QDir folders(home.path());
    ASSERT_TRUE(folders.mkpath("Documents") && folders.mkpath("books") && folders.mkpath("out"));
    const QString savedCurrent = QDir::currentPath();
    QDir::setCurrent(folders.filePath("books"));
    printChoices() = {};
    printChoices().avoidedFolder = folders.filePath("books");

    ProposalRunner runner;
    ScopedReportRunner installed(runner);
    Report report;
    oneLineReport(report, QStringLiteral("Customer Balance Report"));

    report.run(Device::Printer);
    EXPECT_EQ(runner.proposed, folders.filePath("Documents/Customer Balance Report.pdf"));

    runner.printTo = folders.filePath("out/balances.pdf");
    report.run(Device::Printer);
    EXPECT_TRUE(QFileInfo::exists(runner.printTo));
    runner.printTo.clear();
    report.run(Device::Printer);
    EXPECT_EQ(runner.proposed, folders.filePath("out/Customer Balance Report.pdf"));

    runner.printTo = folders.filePath("books/balances.pdf");   // chosen by hand: printed, not proposed again
    report.run(Device::Printer);
    runner.printTo.clear();
    report.run(Device::Printer);
    EXPECT_EQ(runner.proposed, folders.filePath("Documents/Customer Balance Report.pdf"));

    printChoices() = {};
    ASSERT_TRUE(QDir(folders.filePath("Documents")).removeRecursively());
    oneLineReport(report, QStringLiteral("Sales/Returns"));
    report.run(Device::Printer);
    EXPECT_EQ(runner.proposed, folders.filePath("Sales-Returns.pdf")) << "no Documents folder: the home folder";
    QDir::setCurrent(savedCurrent);
    printChoices() = {};
}

// A report that takes longer than a moment shows the pages made so far; Cancel ends the run, and nothing
// is written.
TEST(GenerationProgress, ALongRunCountsItsPagesAndCancelEndsItWithNothingWritten)
{
    MemoryPipeline rows(QStringLiteral("plRows"), {QStringLiteral("No")});
    for (int i = 0; i < 200; ++i)
        rows.addRow({i});
    Report report;
    report.addPipeline(rows);
    report.page.documentName = QStringLiteral("Stock Journal Report");
    report.main.pipeline = rows.name();
    report.main.detail = Band(QStringLiteral("ppDetailBand1"), 20);
    report.main.detail.addDBText(QStringLiteral("txtNo"), {0, 0, 30, 5}, rows.name(), QStringLiteral("No"));
    QProgressDialog *shown = nullptr;
    QString label;
    report.main.detail.beforeGenerate = [&](Band &) {
        const int row = rows.value(QStringLiteral("No")).toInt();
        if (row == 1)
            QThread::msleep(450);   // the run is now long enough to show its progress
        if (row == 60) {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *progress = qobject_cast<QProgressDialog *>(window); progress && progress->isVisible())
                    shown = progress;
            ASSERT_NE(shown, nullptr);
            label = shown->findChild<QLabel *>()->text();
            shown->cancel();
        }
    };
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("journal.pdf"));
    EXPECT_THROW(report.run(Device::Pdf, pdf), db::Abort);
    EXPECT_TRUE(label.startsWith(QStringLiteral("Generating page "))) << label.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_FALSE(report.onPageMade) << "the run's hook is gone with its window";

    // Without Cancel the same report is written whole.
    report.main.detail.beforeGenerate = nullptr;
    report.run(Device::Pdf, pdf);
    EXPECT_TRUE(QFileInfo::exists(pdf));
}

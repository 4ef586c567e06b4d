/*
 * Picks the process-wide report runner and implements the Qt one. reportRunner returns the runner
 * installed through setReportRunner, or a function-local QtReportRunner when none is installed.
 * QtReportRunner::run generates the pages once, inside a progress window, and then sends that one
 * page model to the preview, the print path or a PDF file. The preview's print action reuses the
 * same pages instead of generating again. choosePrinter and showPreview are virtual, so a subclass
 * can replace the modal dialogs.
 */
#include "platform/report/ReportRunner.h"

#include "platform/report/GenerationProgress.h"
#include "platform/report/PageModel.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PreviewDialog.h"
#include "platform/report/PrintChoices.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

#include <stdexcept>

namespace report {

namespace {
// The runner set through setReportRunner. It is not owned here, so whoever installs it keeps it
// alive while it stays installed.
ReportRunner *installed = nullptr;
}

ReportRunner::~ReportRunner() = default;

ReportRunner &reportRunner()
{
    // Built on the first call and kept for the rest of the process; it answers whenever nothing is
    // installed.
    static QtReportRunner qtRunner;
    return installed ? *installed : qtRunner;
}

ReportRunner *setReportRunner(ReportRunner *runner)
{
    ReportRunner *previous = installed;
    installed = runner;
    return previous;
}

void QtReportRunner::run(Report &report, Device device, const QString &pdfPath)
{
    QWidget *parent = QApplication::activeWindow();
    // The lambda limits the GenerationProgress object to the generate call, so it is destroyed
    // before the preview or print dialog opens.
    const std::shared_ptr<const PageModel> pages = [&] {
        GenerationProgress progress(report, parent);
        return report.generate();
    }();
    switch (device) {
    case Device::Screen: {
        PreviewDialog preview(pages, programLanguage(), parent);
        // Printing from the preview prints the pages already made, with the preview as the dialog
        // parent. pages and preview are captured by reference, and both live until this case block
        // ends, after the preview has run.
        preview.onPrint = [this, &pages, &preview] { print(*pages, &preview); };
        if (report.onPreviewFormCreate)
            report.onPreviewFormCreate(preview);
        showPreview(preview);
        break;
    }
    case Device::Printer:
        print(*pages, parent);
        break;
    case Device::Pdf: {
        QString error;
        // A failed PDF write becomes an exception that carries writePdf's message.
        if (!writePdf(*pages, pdfPath, &error))
            throw std::runtime_error(error.toStdString());
        break;
    }
    }
}

bool QtReportRunner::print(const PageModel &pages, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, pages);
    // Offers every page of the run as the default range.
    printer.setFromTo(1, pages.pageCount());
    applyPrintChoices(printer);
    // On cancel the method returns false and nothing prints; notePrintChoices is reached only
    // after the dialog was accepted.
    if (!choosePrinter(printer, parent))
        return false;
    notePrintChoices(printer);
    // The print dialog puts the chosen printer's default paper in (Letter, for the PDF printer); the
    // report prints on its own paper and margins whatever printer or file was chosen.
    printer.setPageLayout(pages.setup().pageLayout());
    if (!printPages(pages, printer))
        throw std::runtime_error("The printer could not be opened.");
    return true;
}

bool QtReportRunner::choosePrinter(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    // The upper bound is at least 1, so a run with no pages still gives the dialog a non-empty
    // range.
    dialog.setMinMax(1, std::max(1, printer.toPage()));
    return dialog.exec() == QDialog::Accepted;
}

void QtReportRunner::showPreview(PreviewDialog &preview)
{
    preview.exec();
}

} // namespace report

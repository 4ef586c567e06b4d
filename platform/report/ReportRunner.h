// Where a report run goes: report dialogs call Report::run, which hands the report to the current
// runner. The Qt runner previews (modal preview window), prints (through the print dialog) or
// writes a PDF file; tests install their own runner and look at the page model instead.
#pragma once

#include "platform/report/Report.h"

class QPrinter;
class QWidget;

namespace report {

class PageModel;
class PreviewDialog;

class ReportRunner
{
public:
    virtual ~ReportRunner();
    virtual void run(Report &report, Device device, const QString &pdfPath) = 0;
};

ReportRunner &reportRunner();
// Replaces the process-wide runner; nullptr puts the Qt runner back. Returns the one replaced.
ReportRunner *setReportRunner(ReportRunner *runner);

class QtReportRunner : public ReportRunner
{
public:
    void run(Report &report, Device device, const QString &pdfPath) override;

    // The print dialog path: asks for printer, copies and page range, then prints the cached pages.
    bool print(const PageModel &pages, QWidget *parent);

protected:
    // Shows the print dialog; false when the user cancels.
    virtual bool choosePrinter(QPrinter &printer, QWidget *parent);
    // Runs the preview window modally.
    virtual void showPreview(PreviewDialog &preview);
};

} // namespace report

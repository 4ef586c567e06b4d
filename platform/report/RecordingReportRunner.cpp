/*
 * Each run generates the report and appends its pages, device, PDF path and document name to runs.
 */
#include "platform/report/RecordingReportRunner.h"

namespace report {

void RecordingReportRunner::run(Report &report, Device device, const QString &pdfPath)
{
    runs.push_back({device, pdfPath, report.page.documentName, report.generate()});
}

} // namespace report

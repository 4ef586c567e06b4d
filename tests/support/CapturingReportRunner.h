// The report runner of report-dialog tests, installed for its lifetime: it keeps each run's pages instead
// of showing them, and can fail the next run as a broken printer would. Each run is also generated in
// every language and its pages checked as a built-in layout's must be (LayoutCheck.h).
#pragma once

#include "platform/report/RecordingReportRunner.h"

namespace testsupport {

class CapturingReportRunner : public report::RecordingReportRunner
{
public:
    CapturingReportRunner();
    ~CapturingReportRunner() override;
    CapturingReportRunner(const CapturingReportRunner &) = delete;
    CapturingReportRunner &operator=(const CapturingReportRunner &) = delete;

    void run(report::Report &report, report::Device device, const QString &pdfPath) override;

    // The next run throws "printer on fire" and keeps nothing.
    bool failNext = false;
    // Off for a test that runs a layout of its own making.
    bool checkLayouts = true;

private:
    report::ReportRunner *m_previous = nullptr;
};

} // namespace testsupport

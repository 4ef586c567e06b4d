// A report runner for tests of report dialogs: it generates the pages as a run would and keeps
// them, with the device asked for, instead of opening a window or a printer.
#pragma once

#include "platform/report/ReportRunner.h"

#include <memory>
#include <vector>

namespace report {

class RecordingReportRunner : public ReportRunner
{
public:
    struct Run
    {
        Device device;
        QString pdfPath;
        QString documentName;
        std::shared_ptr<const PageModel> pages;
    };

    void run(Report &report, Device device, const QString &pdfPath) override;

    std::vector<Run> runs;
};

// Installs a runner for the lifetime of the guard and puts the previous one back.
class ScopedReportRunner
{
public:
    explicit ScopedReportRunner(ReportRunner &runner) : m_previous(setReportRunner(&runner)) {}
    ~ScopedReportRunner() { setReportRunner(m_previous); }
    ScopedReportRunner(const ScopedReportRunner &) = delete;
    ScopedReportRunner &operator=(const ScopedReportRunner &) = delete;

private:
    ReportRunner *m_previous;
};

} // namespace report

/*
 * Keeps the process-wide designer in a function-local static that starts as the engine's
 * report::showReportDesigner. setReportDesigner moves the current designer out and returns it; an
 * empty designer puts the engine's back.
 */
#include "reports/ReportDesignerHook.h"

#include "platform/report/designer/DesignerGate.h"

namespace reports {

namespace {

ReportDesigner engineDesigner()
{
    return [](report::Report &report, report::DesignerOptions options, QWidget *parent) {
        report::showReportDesigner(report, std::move(options), parent);
    };
}

ReportDesigner &installed()
{
    static ReportDesigner designer = engineDesigner();
    return designer;
}

} // namespace

const ReportDesigner &reportDesigner()
{
    return installed();
}

ReportDesigner setReportDesigner(ReportDesigner designer)
{
    ReportDesigner previous = std::move(installed());
    installed() = designer ? std::move(designer) : engineDesigner();
    return previous;
}

} // namespace reports

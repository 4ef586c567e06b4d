// How a report dialog reaches the end-user layout designer: one process-wide hook, the engine's designer
// unless another is installed, so tests can put a stub in its place. The designer edits the dialog's
// report in memory (later runs of that showing use the edits) and saves into the data folder's
// Templates under the options' template file name.
#pragma once

#include "platform/report/designer/DesignerOptions.h"

#include <functional>

class QWidget;

namespace report {
class Report;
}

namespace reports {

using ReportDesigner = std::function<void(report::Report &report, report::DesignerOptions options, QWidget *parent)>;

const ReportDesigner &reportDesigner();
// Installs a designer (an empty one puts the engine's back) and returns the one it replaces.
ReportDesigner setReportDesigner(ReportDesigner designer);

} // namespace reports

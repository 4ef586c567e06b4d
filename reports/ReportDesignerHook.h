// How a report dialog reaches the end-user layout designer: one process-wide hook, so the dialogs do not
// depend on the designer's own classes and tests can put a stub in its place. The designer edits the
// dialog's report in memory (later runs of that showing use the edits) and saves to `savePath`, the
// template file in the data folder's Templates.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace report {
class Report;
}

namespace reports {

using ReportDesigner = std::function<void(report::Report &report, const QString &savePath, QWidget *parent)>;

// The designer in use; without one installed, a box says the designer is not available.
const ReportDesigner &reportDesigner();
// Installs a designer (an empty one puts the fallback back) and returns the one it replaces.
ReportDesigner setReportDesigner(ReportDesigner designer);

} // namespace reports

// The designer command of the report and print dialogs (F8, "Modify Report Format"): the designer
// opens only for a user with the Edit right on the dialog's function number (FID), or for the user
// SUPERVISOR; anyone else is shown "NoRight" and nothing changes. The right is asked first. The rights
// themselves live with the data module: callers pass the check, the FID and the user.
#pragma once

#include "platform/report/designer/DesignerOptions.h"

#include <QString>

#include <functional>

class QWidget;

namespace report {

class Report;

using EditRightCheck = std::function<bool(double fid, const QString &userId)>;

bool mayDesign(const EditRightCheck &hasEditRight, double fid, const QString &userId);

// Shows the designer modally over the report; the dialog's handlers are bound again when it closes.
void showReportDesigner(Report &report, DesignerOptions options, QWidget *parent = nullptr);

// The gated command: false (after "NoRight") when the user may not change the layout.
bool openReportDesigner(const EditRightCheck &hasEditRight, double fid, const QString &userId, Report &report,
                        DesignerOptions options, QWidget *parent = nullptr);

} // namespace report

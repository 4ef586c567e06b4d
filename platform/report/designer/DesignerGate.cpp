/*
 * Gates the report designer behind an edit-right check. openReportDesigner asks mayDesign first,
 * then either warns and returns false, or runs showReportDesigner, which builds a ReportDesigner
 * on the stack and shows it modally.
 */
#include "platform/report/designer/DesignerGate.h"

#include "platform/report/designer/ReportDesigner.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"

namespace report {

bool mayDesign(const EditRightCheck &hasEditRight, double fid, const QString &userId)
{
    // An empty check function counts as no right, so only SUPERVISOR passes. The user id is
    // compared exactly, case included.
    return (hasEditRight && hasEditRight(fid, userId)) || userId == QLatin1String("SUPERVISOR");
}

void showReportDesigner(Report &report, DesignerOptions options, QWidget *parent)
{
    ReportDesigner designer(report, std::move(options), parent);
    ui::showModal(designer);
}

bool openReportDesigner(const EditRightCheck &hasEditRight, double fid, const QString &userId, Report &report,
                        DesignerOptions options, QWidget *parent)
{
    if (!mayDesign(hasEditRight, fid, userId)) {
        ui::messages().warning(LANG_KEY("NoRight"));
        return false;
    }
    showReportDesigner(report, std::move(options), parent);
    return true;
}

} // namespace report

#include "reports/ReportDesignerHook.h"

#include "platform/ui/MessageService.h"

namespace reports {

namespace {

ReportDesigner fallback()
{
    return [](report::Report &, const QString &, QWidget *) {
        ui::messages().showFixed(ui::MessageKind::Information,
                                 QStringLiteral("The report designer is not available in this version yet."));
    };
}

ReportDesigner &installed()
{
    static ReportDesigner designer = fallback();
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
    installed() = designer ? std::move(designer) : fallback();
    return previous;
}

} // namespace reports

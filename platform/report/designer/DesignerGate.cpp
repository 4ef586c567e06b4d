#include "platform/report/designer/DesignerGate.h"

#include "platform/report/designer/ReportDesigner.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"

#include <QDir>
#include <QFileInfo>

namespace report {

bool mayDesign(const EditRightCheck &hasEditRight, double fid, const QString &userId)
{
    return (hasEditRight && hasEditRight(fid, userId)) || userId == QLatin1String("SUPERVISOR");
}

void showReportDesigner(Report &report, DesignerOptions options, QWidget *parent)
{
    ReportDesigner designer(report, std::move(options), parent);
    ui::showModal(designer);
}

DesignerOptions optionsForSavePath(const QString &savePath)
{
    const QFileInfo file(savePath);
    const QDir folder = file.absoluteDir();
    DesignerOptions options;
    options.templateFileName = file.fileName();
    if (!savePath.isEmpty() && folder.dirName() == QLatin1String("Templates"))
        options.dataFolder = QFileInfo(folder.absolutePath()).absolutePath();
    return options;
}

void designReportAt(Report &report, const QString &savePath, QWidget *parent)
{
    showReportDesigner(report, optionsForSavePath(savePath), parent);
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

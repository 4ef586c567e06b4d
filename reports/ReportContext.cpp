/*
 * Builds ReportContext values, each with a newly made shared Rights over the data module's
 * dsOndrel. The one-argument form takes sys::programFolder and dsOndrel's path as its folders.
 */
#include "reports/ReportContext.h"

#include "data/Rights.h"
#include "data/dmMData.h"
#include "platform/sys/ProgramPlaces.h"

namespace reports {

ReportContext reportContext(TdmMasterData &dataModule, const QString &programFolder, const QString &dataFolder)
{
    return {&dataModule, std::make_shared<const Rights>(dataModule.dsOndrel), programFolder, dataFolder};
}

ReportContext reportContext(TdmMasterData &dataModule)
{
    return reportContext(dataModule, sys::programFolder(), dataModule.dsOndrel.path());
}

} // namespace reports

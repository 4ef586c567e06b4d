// What every print dialog works with: the report dialogs, the document print dialogs and the cheque.
// The data module, the rights behind the layout designer, the program folder (the shipped templates)
// and the data folder (its Templates hold the shared and the designed ones). Make it with
// reportContext, the one place that puts the rights in, so every dialog asks the same rights:
//
//   reports::TDlgARJournal dialog(reports::reportContext(dataModule, programFolder, DataFolder));
//   sales::PrintInvoice(this, reports::reportContext(dm()));   // an entry window's print command
#pragma once

#include <QString>

#include <memory>

class Rights;
class TdmMasterData;

namespace reports {

struct ReportContext
{
    TdmMasterData *dataModule = nullptr;
    std::shared_ptr<const Rights> rights; // over the data module's database
    QString programFolder;
    QString dataFolder;
};

// With the folders named (the main window names the ones it started with).
ReportContext reportContext(TdmMasterData &dataModule, const QString &programFolder, const QString &dataFolder);
// In the program's folder and the data module's data folder (the entry windows' print commands).
ReportContext reportContext(TdmMasterData &dataModule);

} // namespace reports

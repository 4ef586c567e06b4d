/*
 * Keeps a vendor table for the vendor report dialogs and feeds it to the shared report. The
 * constructor points the table at the data module's database and the vendor file, ordered by
 * VendorCode, and adds its pipeline next to the company pipeline. Each run reopens the table under
 * the chosen From..To range, and destruction closes it.
 */
#include "reports/VendorListReport.h"

#include "data/dmMData.h"
#include "reports/TDlgApJournal.h"

namespace reports {

VendorListReport::VendorListReport(const ReportContext &context, const QString &formName, const QString &dialog,
                                   const lang::Key &caption, QWidget *parent)
    : ReportDialog(context, vendorRangeSetup(context, formName, dialog, caption), parent),
      ppBDEPipelineCompany(QStringLiteral("ppBDEPipelineCompany"), context.dataModule->taCompany)
{
    taVendor.setDatabase(&context.dataModule->dsOndrel);
    taVendor.setTableName(QStringLiteral("vendor.DB"));
    taVendor.setIndexFields(QStringLiteral("VendorCode"));
    ppReport1.addPipeline(ppBDEPipelineVendor);
    ppReport1.addPipeline(ppBDEPipelineCompany);
}

VendorListReport::~VendorListReport()
{
    closeData();
}

void VendorListReport::openData()
{
    // Reopened at each run: the list shows the vendor records of the moment.
    taVendor.close();
    taVendor.open();
    // The range is applied after the open; first() then starts the report at the first vendor in
    // range.
    setRunRange(taVendor, {FPrintFrom}, {FPrintTo});
    taVendor.first();
}

void VendorListReport::closeData()
{
    taVendor.close();
}

} // namespace reports

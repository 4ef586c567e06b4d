/*
 * Builds the vendor information report on the vendor-list base by passing the company and vendor
 * pipelines, keyed on VendorCode, to the shared contact-list layout.
 */
#include "reports/TDlgVendorInfo.h"

#include "data/dmMData.h"
#include "reports/ContactList.h"

using namespace report;
using namespace reports;

TDlgVendorInfo::TDlgVendorInfo(const ReportContext &context, QWidget *parent)
    : VendorListReport(context, QStringLiteral("DlgVendorInfo"), QStringLiteral("TDlgVendorInfo"),
                       LANG_KEY_IN("TDlgVendorInfo", "Caption"), parent)
{
    // The layout is built once, at construction.
    buildReport();
}

void TDlgVendorInfo::buildReport()
{
    buildContactList(ppReport1, ppBDEPipelineCompany.name(), LANG_KEY_IN("ReportCaptions", "Vendor Information Report"),
                     ppBDEPipelineVendor.name(), QStringLiteral("VendorCode"), {});
}

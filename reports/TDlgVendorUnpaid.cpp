/*
 * Runs the customer outstanding-invoice dialog over vendors. vendorOpenItems gathers the vendor
 * range dialog, the vendor table and its code field, the ApUnpay open-item table, the captions,
 * and the vendor table and pipeline names. The constructor passes them to TDlgClientUnpaid.
 */
#include "reports/TDlgVendorUnpaid.h"

#include "reports/TDlgApJournal.h"

using namespace reports;

namespace {

OpenItemParty vendorOpenItems(const ReportContext &context)
{
    return {vendorRangeSetup(context, QStringLiteral("DlgVendorUnpaid"), QStringLiteral("TDlgVendorUnpaid"),
                             LANG_KEY_IN("TDlgVendorUnpaid", "Caption")),
            QStringLiteral("vendor.DB"),
            QStringLiteral("VendorCode"),
            QStringLiteral("ApUnpay"),
            "ApUnpay.db",
            LANG_KEY_IN("ReportCaptions", "Outstanding Vendor Invoice Report"),
            LANG_KEY_IN("ReportCaptions", "Total Amount:"),
            LANG_KEY_IN("ReportCaptions", "Print at:"),
            QStringLiteral("taVendor"),
            QStringLiteral("ppBDEPipelineVendor")};
}

} // namespace

TDlgVendorUnpaid::TDlgVendorUnpaid(const ReportContext &context, QWidget *parent)
    : TDlgClientUnpaid(context, vendorOpenItems(context), parent)
{
}

/*
 * Supplies the vendor descriptor and vendor range setup, so that the journal dialog runs over
 * Vendor, vendor.DB and ApJnl.
 */
#include "reports/TDlgApJournal.h"

#include "data/dmMData.h"

using namespace reports;

namespace reports {

ReportDialogSetup vendorRangeSetup(const ReportContext &context, const QString &formName, const QString &dialog,
                                   const lang::Key &caption)
{
    ReportDialogSetup setup{formName, dialog, caption};
    // The combos list dsVendor by VendorCode, and the lookup opens only when it is closed.
    setup.lookupSource = &context.dataModule->dsVendor;
    setup.lookupField = QStringLiteral("VendorCode");
    setup.lookupColumns = LANG_KEY_IN("ReportDialog", "VendorLookup.Columns");
    setup.opening = LookupOpening::WhenClosed;
    return setup;
}

} // namespace reports

namespace {

JournalParty vendorJournal(const ReportContext &context)
{
    ReportDialogSetup setup = vendorRangeSetup(context, QStringLiteral("DlgApJournal"), QStringLiteral("TDlgApJournal"),
                                               LANG_KEY_IN("TDlgApJournal", "Caption"));
    // This replaces the general vendor columns set by vendorRangeSetup with the journal's own
    // drop-down columns.
    setup.lookupColumns = LANG_KEY_IN("ReportDialog", "VendorJournalLookup.Columns");
    setup.period = true;
    // Choosing a From vendor does not change the To vendor.
    setup.fromCloseUp = false;
    setup.zeroCaption = LANG_KEY_IN("TDlgApJournal", "cbZero.Caption");
    return {std::move(setup),
            QStringLiteral("Vendor"),
            QStringLiteral("vendor.DB"),
            QStringLiteral("VendorCode"),
            QStringLiteral("ApJnl"),
            "ApJnl.db",
            QStringLiteral("quVendor"),
            QStringLiteral("taVendor"),
            QStringLiteral("quApJnl"),
            QStringLiteral("ppBDEPipelineVendor"),
            QStringLiteral("ppBDEPipelineApJnl"),
            LANG_KEY_IN("ReportCaptions", "Account Payable Journal Report"),
            LANG_KEY_IN("ReportCaptions", "Vendor Code"),
            LANG_KEY_IN("ReportCaptions", "Vendor Name"),
            -1,
            LANG_KEY_IN("ReportCaptions", "Print at:")};
}

} // namespace

TDlgApJournal::TDlgApJournal(const ReportContext &context, QWidget *parent)
    : TDlgARJournal(context, vendorJournal(context), parent)
{
}

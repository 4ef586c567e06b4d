/*
 * Points the shared invoice-journal dialog at the purchase side. purchaseJournal builds a dialog
 * setup whose invoice-number lookup reads the purchase source. It also names the purchase header
 * and line tables, the tables the header figures need, the vendor fields and the three local
 * totals; the constructor only forwards the result.
 */
#include "reports/TDlgVendorInvoiceDetail.h"

#include "data/dmMData.h"

using namespace reports;

namespace {

InvoiceJnlSetup purchaseJournal(const ReportContext &context)
{
    // The data module's tables are taken by address here, so the context must already carry its
    // data module.
    TdmMasterData &m = *context.dataModule;
    ReportDialogSetup setup{QStringLiteral("DlgVendorInvoiceDetail"), QStringLiteral("TDlgVendorInvoiceDetail"),
                            LANG_KEY_IN("TDlgVendorInvoiceDetail", "Caption")};
    setup.lookupSource = &m.dsPurchase;
    setup.lookupField = QStringLiteral("InvoiceNo");
    setup.lookupColumns = LANG_KEY_IN("TDlgVendorInvoiceDetail", "InvoiceLookup.Columns");
    setup.opening = LookupOpening::WhenClosed;
    setup.emptyToLength = maxCodeLength;
    setup.fromCloseUp = false;
    setup.fromCaption = LANG_KEY_IN("TDlgInvoiceJnl", "LabelFrom.Caption");   // the sales journal's labels
    setup.toCaption = LANG_KEY_IN("TDlgInvoiceJnl", "LabelTo.Caption");
    // The header's tax reads the tax table and the company, its vendor name the vendor table; a line's
    // amount its item's units per large unit.
    return {std::move(setup),
            &m.taPurchase,
            &m.taPurItem,
            {&m.taTax, &m.taCompany, &m.taVendor, &m.taPurItem, &m.taStock},
            LANG_KEY_IN("ReportCaptions", "Vendor Invoice Detail List"),
            "VendorCode",
            "VendorName",
            false,
            LANG_KEY_IN("ReportCaptions", "Prepared by:"),
            {{LANG_KEY_IN("ReportCaptions", "Total Purchase:"), "LocalAmountAfterDiscount"},
             {LANG_KEY_IN("ReportCaptions", "Total Payment:"), "LocalDeposit"},
             {LANG_KEY_IN("ReportCaptions", "Total Account Payable:"), "LocalBalance"}}};
}

} // namespace

// purchaseJournal runs before the base is constructed and works from the context alone.
TDlgVendorInvoiceDetail::TDlgVendorInvoiceDetail(const ReportContext &context, QWidget *parent)
    : TDlgInvoiceJnl(context, purchaseJournal(context), parent)
{
}

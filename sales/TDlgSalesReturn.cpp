/*
 * Describes the sales-return print dialog for SalesDocumentPrintDialog. It reuses the invoice
 * dialog's range, format and designer captions.
 */
#include "sales/TDlgSalesReturn.h"

#include "data/dmMData.h"

namespace {

// The lookup runs over dsSR but keeps InvoiceNo as its key field and reuses the invoice lookup
// columns.
sales::SalesDocumentKind salesReturnKind(const reports::ReportContext &context)
{
    documents::DocumentPrintSetup setup{QStringLiteral("DlgSalesReturn"),
                                               LANG_KEY_IN("TDlgSalesReturn", "Caption"),
                                               LANG_KEY_IN("TDlgNewInvoice", "LabelFrom.Caption"),
                                               LANG_KEY_IN("TDlgNewInvoice", "LabelTo.Caption"),
                                               LANG_KEY_IN("TDlgNewInvoice", "LabelFormat.Caption"),
                                               LANG_KEY_IN("TDlgNewInvoice", "ModifyVoucherFormat1.Caption"),
                                               &context.dataModule->dsSR,
                                               QStringLiteral("InvoiceNo"),
                                               LANG_KEY_IN("DocumentPrint", "InvoiceLookup.Columns"),
                                               TDlgSalesReturn::ownerFunction};
    // Sales returns read SR.db and SRItem.db. The print job is named "Sales Return Invoice" and
    // uses its own three template bases.
    return {setup, "SR.db", "SRItem.db", LANG_KEY_IN("DocumentPrint", "SALES RETURN"),
            QStringLiteral("Sales Return Invoice"), {"SR_P", "SR_L", "UserSR"}};
}

} // namespace

TDlgSalesReturn::TDlgSalesReturn(const reports::ReportContext &context, QWidget *parent)
    : SalesDocumentPrintDialog(context, salesReturnKind(context), parent)
{
}

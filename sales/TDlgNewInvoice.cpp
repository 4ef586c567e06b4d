/*
 * Describes the invoice print dialog and hands that description to SalesDocumentPrintDialog, which
 * does all the work.
 */
#include "sales/TDlgNewInvoice.h"

#include "data/dmMData.h"

namespace {

// Builds the setup with the designer caption and the owner function, so this dialog offers format
// editing.
sales::SalesDocumentKind invoiceKind(const reports::ReportContext &context)
{
    documents::DocumentPrintSetup setup{QStringLiteral("DlgNewInvoice"),
                                               LANG_KEY_IN("TDlgNewInvoice", "Caption"),
                                               LANG_KEY_IN("TDlgNewInvoice", "LabelFrom.Caption"),
                                               LANG_KEY_IN("TDlgNewInvoice", "LabelTo.Caption"),
                                               LANG_KEY_IN("TDlgNewInvoice", "LabelFormat.Caption"),
                                               LANG_KEY_IN("TDlgNewInvoice", "ModifyVoucherFormat1.Caption"),
                                               &context.dataModule->dsInvoice,
                                               QStringLiteral("InvoiceNo"),
                                               LANG_KEY_IN("DocumentPrint", "InvoiceLookup.Columns"),
                                               TDlgNewInvoice::ownerFunction};
    // Names the header and line files, the title, the print job name and the three template bases
    // that the selected format indexes.
    return {setup, "invoice.db", "invitem.db", LANG_KEY_IN("DocumentPrint", "INVOICE"), QStringLiteral("Invoice"),
            {"Inv_P", "Inv_L", "UserInv"}};
}

} // namespace

TDlgNewInvoice::TDlgNewInvoice(const reports::ReportContext &context, QWidget *parent)
    : SalesDocumentPrintDialog(context, invoiceKind(context), parent)
{
}

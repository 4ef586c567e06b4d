// The invoice print dialog (DlgNewInvoice): the invoices of a number range in the chosen format,
// templates <C|S|E>Inv_P.RTM, Inv_L.RTM and UserInv.RTM; the designer behind the invoice window's
// Edit right (11000).
#pragma once

#include "sales/SalesDocumentPrintDialog.h"

class TDlgNewInvoice : public sales::SalesDocumentPrintDialog
{
    Q_OBJECT
public:
    static constexpr double ownerFunction = 11000;
    explicit TDlgNewInvoice(const reports::ReportContext &context, QWidget *parent = nullptr);
};

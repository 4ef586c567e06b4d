// The older invoice print dialog (DlgInvoice), used while the settings entry New Format is not "Yes":
// the data module's own invoice table over a key range of invoice numbers in the older formats
// (<E|C>Inv_P.Qr2, Inv_L.Qr2, UserInv.Qr2), with the customer of each invoice and its balance in words.
#pragma once

#include "documents/print/OlderDocumentPrintDialog.h"

class TDlgInvoice : public documents::OlderDocumentPrintDialog
{
    Q_OBJECT
public:
    explicit TDlgInvoice(const reports::ReportContext &context, QWidget *parent = nullptr);
};

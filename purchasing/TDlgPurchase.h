// The older vendor invoice print dialog (DlgPurchase), used while the settings entry New Format is not
// "Yes": the data module's own vendor invoice table over a key range of invoice numbers in the older
// formats (<E|C>Pur_P.Qr2, Pur_L.Qr2, UserPur.Qr2), with the vendor of each invoice and its balance in
// words (BalanceWord). An empty To runs to twenty 'z'.
#pragma once

#include "documents/print/OlderDocumentPrintDialog.h"

class TDlgPurchase : public documents::OlderDocumentPrintDialog
{
    Q_OBJECT
public:
    explicit TDlgPurchase(const reports::ReportContext &context, QWidget *parent = nullptr);
};

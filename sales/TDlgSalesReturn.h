// The sales-return print dialog (DlgSalesReturn): the returns of a number range in the chosen format,
// templates <C|S|E>SR_P.RTM, SR_L.RTM and UserSR.RTM; the designer behind the sales-return window's
// Edit right (11020).
#pragma once

#include "sales/SalesDocumentPrintDialog.h"

class TDlgSalesReturn : public sales::SalesDocumentPrintDialog
{
    Q_OBJECT
public:
    static constexpr double ownerFunction = 11020;
    explicit TDlgSalesReturn(const reports::ReportContext &context, QWidget *parent = nullptr);
};

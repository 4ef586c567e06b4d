// The vendor invoice detail list (DlgVendorInvoiceDetail): every vendor invoice of an invoice-number range
// with its lines and header figures, and the local totals of purchase, payment and payables, on the data
// module's purchase tables.
#pragma once

#include "reports/TDlgInvoiceJnl.h"

class TDlgVendorInvoiceDetail : public TDlgInvoiceJnl
{
    Q_OBJECT
public:
    explicit TDlgVendorInvoiceDetail(const reports::ReportContext &context, QWidget *parent = nullptr);
};

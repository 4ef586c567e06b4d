// The vendor/stock purchase report (DlgVendorStockMPurchase): each vendor of the range with a payables open
// item dated in the period, the quantity and net amount of each item of the stock range bought from him
// and returned to him in the period; the vendor's net and the report's.
#pragma once

#include "reports/TwoListReport.h"

class TDlgVendorStockMPurchase : public reports::LineSumReport
{
    Q_OBJECT
public:
    explicit TDlgVendorStockMPurchase(const reports::ReportContext &context, QWidget *parent = nullptr);
};

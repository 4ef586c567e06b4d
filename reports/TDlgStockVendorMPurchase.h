// The stock/vendor purchase report (DlgStockVendorMPurchase): each item of the stock range on a vendor
// invoice or a purchase-return line of the period, the quantity and net amount bought from and returned
// to each vendor of the range; the item's net and the report's.
#pragma once

#include "reports/TwoListReport.h"

class TDlgStockVendorMPurchase : public reports::LineSumReport
{
    Q_OBJECT
public:
    explicit TDlgStockVendorMPurchase(const reports::ReportContext &context, QWidget *parent = nullptr);
};

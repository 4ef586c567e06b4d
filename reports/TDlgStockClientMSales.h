// The stock/customer sales report (DlgStockClientMSales): each item of the stock range on an invoice or a
// sales-return line of the period, the quantity and net amount each customer of the range bought and
// returned, the item's net and the report's.
#pragma once

#include "reports/TwoListReport.h"

class TDlgStockClientMSales : public reports::LineSumReport
{
    Q_OBJECT
public:
    explicit TDlgStockClientMSales(const reports::ReportContext &context, QWidget *parent = nullptr);
};

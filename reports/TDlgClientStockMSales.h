// The customer/stock sales report (DlgClientStockMSales): each customer of the range with an invoice or a
// sales return in the period, the quantity and net amount of each item of the stock range he bought and
// returned, his net and the report's.
#pragma once

#include "reports/TwoListReport.h"

class TDlgClientStockMSales : public reports::LineSumReport
{
    Q_OBJECT
public:
    explicit TDlgClientStockMSales(const reports::ReportContext &context, QWidget *parent = nullptr);
};

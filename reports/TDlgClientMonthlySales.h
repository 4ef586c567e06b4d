// The customer monthly sales report (DlgClientMonthlySales): each customer of the range with a
// receivables-journal row in the period, his invoices and his sales returns of the period with total
// amount, total discount and net amount in local currency, his net and the report's, on A4 paper.
#pragma once

#include "reports/TwoListReport.h"

class TDlgClientMonthlySales : public reports::TwoListReport
{
    Q_OBJECT
public:
    explicit TDlgClientMonthlySales(const reports::ReportContext &context, QWidget *parent = nullptr);

protected:
    void setParams() override;
};

// The vendor monthly purchase report (DlgVendorMonthlyPurchase): each vendor of the range with a payables
// journal row in the period (a payment alone will do), his vendor invoices and purchase returns of the
// period with total, discount and net amount; the vendor's net and the report's, on A4 paper.
#pragma once

#include "reports/TwoListReport.h"

class TDlgVendorMonthlyPurchase : public reports::TwoListReport
{
    Q_OBJECT
public:
    explicit TDlgVendorMonthlyPurchase(const reports::ReportContext &context, QWidget *parent = nullptr);

protected:
    void setParams() override { setRangeAndPeriod(); }
};

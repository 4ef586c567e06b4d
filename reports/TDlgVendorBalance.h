// The vendor balance report (DlgVendorBalance): each vendor of the code range with the current balance
// the postings keep on his record, and their total. There is no as-at date: the list shows the balances
// of the moment. The report runs in two passes.
#pragma once

#include "reports/VendorListReport.h"

class TDlgVendorBalance : public reports::VendorListReport
{
    Q_OBJECT
public:
    explicit TDlgVendorBalance(const reports::ReportContext &context, QWidget *parent = nullptr);

private:
    void buildReport();
};

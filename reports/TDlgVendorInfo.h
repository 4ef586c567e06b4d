// The vendor information report (DlgVendorInfo): one block per vendor of the code range with his names,
// address and contact data.
#pragma once

#include "reports/VendorListReport.h"

class TDlgVendorInfo : public reports::VendorListReport
{
    Q_OBJECT
public:
    explicit TDlgVendorInfo(const reports::ReportContext &context, QWidget *parent = nullptr);

private:
    void buildReport();
};

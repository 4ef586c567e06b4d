// The vendors' outstanding-invoice report (DlgVendorUnpaid): the customer report over the vendor table
// and ApUnpay, by the same open-item rule.
#pragma once

#include "reports/TDlgClientUnpaid.h"

class TDlgVendorUnpaid : public TDlgClientUnpaid
{
    Q_OBJECT
public:
    explicit TDlgVendorUnpaid(const reports::ReportContext &context, QWidget *parent = nullptr);

    db::Table &taVendor = taClient;
    db::DataSource &dsVendor = dsClient;
    report::DataSetPipeline &ppBDEPipelineVendor = ppBDEPipelineCustomer;
};

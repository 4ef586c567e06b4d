// The customer information report (DlgClientInformation): one block per customer of the code range,
// active or not, with his names, address and contact data, class, salesman, currency and ship-to code.
#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Table.h"
#include "platform/report/DataSetPipeline.h"
#include "reports/ReportDialog.h"

class TDlgClientInformation : public reports::ReportDialog
{
    Q_OBJECT
public:
    explicit TDlgClientInformation(const reports::ReportContext &context, QWidget *parent = nullptr);
    ~TDlgClientInformation() override;

    db::Table taClient{QStringLiteral("taClient")};
    db::DataSource dsClient{&taClient};
    report::DataSetPipeline ppBDEPipelineCustomer{QStringLiteral("ppBDEPipelineCustomer"), taClient};
    report::DataSetPipeline ppBDEPipelineCompany;

protected:
    void openData() override;
    void closeData() override;
};

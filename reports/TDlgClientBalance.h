// The customer balance report (DlgClientBalance): each customer of the code range with his balance as at
// a date (opening balance plus his journal rows up to that date, inclusive) and the total. With "Print
// Zero Balance Customer ?" cleared, customers whose balance is exactly zero are left out.
#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/report/DataSetPipeline.h"
#include "reports/ReportDialog.h"

class TDlgClientBalance : public reports::ReportDialog
{
    Q_OBJECT
public:
    explicit TDlgClientBalance(const reports::ReportContext &context, QWidget *parent = nullptr);
    ~TDlgClientBalance() override;

    db::Query quClient{QStringLiteral("quClient")};
    db::DataSource dsClient{&quClient};
    db::Query quBalance{QStringLiteral("quBalance")};
    db::DataSource dsBalance{&quBalance};

    report::DataSetPipeline ppBDEPipelineCustomer{QStringLiteral("ppBDEPipelineCustomer"), quClient};
    report::DataSetPipeline ppBDEPipelineBalance{QStringLiteral("ppBDEPipelineBalance"), quBalance};
    report::DataSetPipeline ppBDEPipelineCompany;

    void quBalanceCalcFields(db::DataSet &dataSet);
    void ppDetailBand1BeforePrint(report::Band &band);

protected:
    void openData() override;
    void bindReport() override;
    void closeData() override;

private:
    void buildReport();
};

// The customer aging report (DlgClientAging): each customer of the code range with a balance above
// 0.005, his open items split into five bands of days past due at today's date, and the total of each
// band over the report, on the default paper turned landscape.
#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/report/DataSetPipeline.h"
#include "reports/AgingBands.h"
#include "reports/ReportDialog.h"

class TDlgClientAging : public reports::ReportDialog
{
    Q_OBJECT
public:
    explicit TDlgClientAging(const reports::ReportContext &context, QWidget *parent = nullptr);
    ~TDlgClientAging() override;

    db::Query quClient{QStringLiteral("quClient")};
    db::DataSource dsClient{&quClient};
    reports::AgingQueries aging;

    report::DataSetPipeline ppBDEPipelineCustomer{QStringLiteral("ppBDEPipelineCustomer"), quClient};
    report::DataSetPipeline ppBDEPipelineCompany;

    QDate FToDay; // the day the last run aged at

protected:
    void openData() override;
    void closeData() override;

private:
    void buildReport();
};

// The stock out list (DlgStockOutList): the items of the code range whose stock on hand is below their
// safety quantity, with the quantity on hand in large and small units.
#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/report/DataSetPipeline.h"
#include "reports/ReportDialog.h"

class TDlgStockOutList : public reports::ReportDialog
{
    Q_OBJECT
public:
    explicit TDlgStockOutList(const reports::ReportContext &context, QWidget *parent = nullptr);
    ~TDlgStockOutList() override;

    db::Query quStock{QStringLiteral("quStock")};
    db::DataSource dsStock{&quStock};

    report::DataSetPipeline ppDBPipelineStock{QStringLiteral("ppDBPipelineStock"), quStock};
    report::DataSetPipeline ppDBPipelineCompany;

    void quStockCalcFields(db::DataSet &dataSet);

protected:
    void openData() override;
    void afterRun() override;
    void closeData() override;

private:
    void buildReport();
};

// The stock movement list (DlgStockMove): every stock-journal row of a period, by date and bill number,
// with the item's name and the quantity in large and small units (both joined from the stock file). No
// code range, no totals.
#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/report/DataSetPipeline.h"
#include "reports/ReportDialog.h"

class TDlgStockMove : public reports::ReportDialog
{
    Q_OBJECT
public:
    explicit TDlgStockMove(const reports::ReportContext &context, QWidget *parent = nullptr);
    ~TDlgStockMove() override;

    db::Query quMaster{QStringLiteral("quMaster")};
    db::DataSource dsMaster{&quMaster};

    report::DataSetPipeline ppDBPipelineStockMove{QStringLiteral("ppDBPipelineStockMove"), quMaster};
    report::DataSetPipeline ppDBPipelineCompany;

    void quMasterCalcFields(db::DataSet &dataSet);

protected:
    void showDefaults() override;
    void openData() override;
    void closeData() override;

private:
    void buildReport();
};

// The stock adjustment list (DlgStockAdjustment): the adjustment entries of a journal-number range in
// number order, each with its item, quantity in large and small units, reason and remark, the entry
// growing with a long remark.
#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Table.h"
#include "platform/report/DataSetPipeline.h"
#include "reports/ReportDialog.h"

class TDlgStockAdjustment : public reports::ReportDialog
{
    Q_OBJECT
public:
    explicit TDlgStockAdjustment(const reports::ReportContext &context, QWidget *parent = nullptr);
    ~TDlgStockAdjustment() override;

    db::Table taStockAdj{QStringLiteral("taStockAdj")};
    db::DataSource dsStockAdj{&taStockAdj};
    // The item units of the entries; open only while a report runs.
    db::Table taStock{QStringLiteral("taStock")};

    report::DataSetPipeline ppDBPipelineStockAdj{QStringLiteral("ppDBPipelineStockAdj"), taStockAdj};
    report::DataSetPipeline ppDBPipelineCompany;

    void taStockAdjCalcFields(db::DataSet &dataSet);

protected:
    void openData() override;
    void afterRun() override;
    void closeData() override;

private:
    void buildReport();
};

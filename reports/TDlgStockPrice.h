// The stock list price report (DlgStockPrice): the items of the code range from the data module's stock
// table, with their packing and their large- and small-unit selling prices, shown with the settings'
// unit-price mask when one is set.
#pragma once

#include "platform/report/DataSetPipeline.h"
#include "reports/ReportDialog.h"

class TDlgStockPrice : public reports::ReportDialog
{
    Q_OBJECT
public:
    explicit TDlgStockPrice(const reports::ReportContext &context, QWidget *parent = nullptr);

    report::DataSetPipeline ppDBPipelineStock;
    report::DataSetPipeline ppDBPipelineCompany;

protected:
    void openData() override;
    void bindReport() override;

private:
    void buildReport();
    QString m_priceMask; // the settings' mask once a run found one: it stays for the later runs
};

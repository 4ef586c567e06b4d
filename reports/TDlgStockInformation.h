// The stock information report (DlgStockInformation): one block per item of the code range from the
// data module's stock table, with its names, vendor code, units, colour, size, packing, bar code and photo.
#pragma once

#include "platform/report/DataSetPipeline.h"
#include "reports/ReportDialog.h"

class TDlgStockInformation : public reports::ReportDialog
{
    Q_OBJECT
public:
    explicit TDlgStockInformation(const reports::ReportContext &context, QWidget *parent = nullptr);

    report::DataSetPipeline ppDBPipelineStock;
    report::DataSetPipeline ppDBPipelineCompany;

    // Each item's photo into ppImage1; an item without one clears it. A photo no reader can decode is
    // an error.
    void ppDBPipelineStockDataChange();

protected:
    void openData() override;

private:
    void buildReport();
};

// The customer mailing labels (DlgClientLabel): one label of 88.9 x 38 mm per customer of the code
// range, active or not, in code order, with his name, three address lines and "Attn:" his contact. The
// labels read the data module's customer table under a key range that the run removes again.
#pragma once

#include "platform/report/DataSetPipeline.h"
#include "reports/ReportDialog.h"

class TDlgClientLabel : public reports::ReportDialog
{
    Q_OBJECT
public:
    explicit TDlgClientLabel(const reports::ReportContext &context, QWidget *parent = nullptr);

    report::DataSetPipeline ppBDEPipelineCustomer;
    QAction *&ModifyReportFormat1 = ModifyVoucherFormat1;

protected:
    void openData() override;
};

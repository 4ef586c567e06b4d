// The frame part of the vendor lists (balance and information): the dialog's own vendor table, read
// afresh at each run under the chosen code range, and its pipeline beside the company's.
#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Table.h"
#include "platform/report/DataSetPipeline.h"
#include "reports/ReportDialog.h"

namespace reports {

class VendorListReport : public ReportDialog
{
    Q_OBJECT
public:
    VendorListReport(const ReportContext &context, const QString &formName, const QString &dialog,
                     const lang::Key &caption, QWidget *parent);
    ~VendorListReport() override;

    db::Table taVendor{QStringLiteral("taVendor")};
    db::DataSource dsVendor{&taVendor};
    report::DataSetPipeline ppBDEPipelineVendor{QStringLiteral("ppBDEPipelineVendor"), taVendor};
    report::DataSetPipeline ppBDEPipelineCompany;

protected:
    void openData() override;
    void closeData() override;
};

} // namespace reports

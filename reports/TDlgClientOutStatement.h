// The outstanding-invoice statement (DlgClientOutStatement): each customer of the code range with open
// items dated in the period, on pages of his own, listing those items that are not settled (ItemTotal
// less Paid above 0.005 or below -0.0005) with their net amount, what was paid and what is left after
// the discounts. The issue date is today unless the user sets another.
#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/DataSetPipeline.h"
#include "reports/ReportDialog.h"

class TDlgClientOutStatement : public reports::ReportDialog
{
    Q_OBJECT
public:
    explicit TDlgClientOutStatement(const reports::ReportContext &context, QWidget *parent = nullptr);
    ~TDlgClientOutStatement() override;

    ui::DBDateEdit *wwDBDTIssueDate = nullptr;

    db::Query quMaster{QStringLiteral("quMaster")};
    db::DataSource dsMaster{&quMaster};
    db::Table taClient{QStringLiteral("taClient")};
    db::DataSource dsClient{&taClient};
    db::Query quInvoice{QStringLiteral("quInvoice")};
    db::DataSource dsInvoice{&quInvoice};

    report::DataSetPipeline ppBDEPipelineMaster{QStringLiteral("ppBDEPipelineMaster"), quMaster};
    report::DataSetPipeline ppBDEPipelineCustomer{QStringLiteral("ppBDEPipelineCustomer"), taClient};
    report::DataSetPipeline ppBDEPipelineInvoice{QStringLiteral("ppBDEPipelineInvoice"), quInvoice};
    report::DataSetPipeline ppBDEPipelineCompany;

    QDate FIssueDate;

    void quInvoiceCalcFields(db::DataSet &dataSet);

protected:
    void showDefaults() override;
    void openData() override;
    QString printRange() const override;
    void closeData() override;

private:
    void buildReport();
};

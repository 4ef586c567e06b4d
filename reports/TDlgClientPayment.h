// The customer payment history report (DlgClientPayment): each customer of the code range with a receipt
// in the period, each of his receipts by journal number with its cheque, its memo and the invoices it
// settled; per receipt "Sub-Total:", per customer "Total:" and over the report "Grand Total:", all sums of
// the printed payments. A receipt that settled nothing is left out; its customer keeps his group.
#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/DataSetPipeline.h"
#include "reports/ReportDialog.h"

namespace report {
struct Variable;
}

class TDlgClientPayment : public reports::ReportDialog
{
    Q_OBJECT
public:
    explicit TDlgClientPayment(const reports::ReportContext &context, QWidget *parent = nullptr);
    ~TDlgClientPayment() override;

    // The customers with a receipt of the period, and each one's record.
    db::Query quClient{QStringLiteral("quClient")};
    db::DataSource dsquClient{&quClient};
    db::Table taClient{QStringLiteral("taClient")};
    db::DataSource dsClient{&taClient};
    // The customer's receipts of the period, each receipt's journal row and its allocation rows.
    db::Query quArJnl{QStringLiteral("quArJnl")};
    db::DataSource dsArJnl{&quArJnl};
    db::Query quArJnlDetail{QStringLiteral("quArJnlDetail")};
    db::DataSource dsArJnlDetail{&quArJnlDetail};
    db::Query quArPaid{QStringLiteral("quArPaid")};
    db::DataSource dsArPaid{&quArPaid};
    // The settled open item, for its date.
    db::Table taInvoice{QStringLiteral("taInvoice")};
    db::DataSource dsInvoice{&taInvoice};

    report::DataSetPipeline ppBDEPipelineMaster{QStringLiteral("ppBDEPipelineMaster"), quClient};
    report::DataSetPipeline ppBDEPipelineCustomer{QStringLiteral("ppBDEPipelineCustomer"), taClient};
    report::DataSetPipeline ppBDEPipelineArJnl{QStringLiteral("ppBDEPipelineArJnl"), quArJnl};
    report::DataSetPipeline ppBDEPipelineArJnlDetail{QStringLiteral("ppBDEPipelineArJnlDetail"), quArJnlDetail};
    report::DataSetPipeline ppBDEPipelinePaymentDetail{QStringLiteral("ppBDEPipelinePaymentDetail"), quArPaid};
    report::DataSetPipeline ppBDEPipelineInvoice{QStringLiteral("ppBDEPipelineInvoice"), taInvoice};
    report::DataSetPipeline ppBDEPipelineCompany;

    void varSubTotalCalc(report::Variable &variable);
    void varSubTotalReset(report::Variable &variable);
    void varTotalCalc(report::Variable &variable);
    void varTotalReset(report::Variable &variable);

protected:
    void openData() override;
    void bindReport() override;
    void closeData() override;

private:
    void buildReport();
    // The current receipt's journal row and allocation rows.
    void followReceipt();
};

// The sales invoice detail list (DlgInvoiceJnl): every invoice of an invoice-number range with its lines
// and header figures, and local-currency totals over the range, on the data module's invoice tables.
#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Table.h"
#include "platform/report/DataSetPipeline.h"
#include "reports/ReportDialog.h"

#include <vector>

class TDlgInvoiceJnl : public reports::ReportDialog
{
    Q_OBJECT
public:
    explicit TDlgInvoiceJnl(const reports::ReportContext &context, QWidget *parent = nullptr);
    ~TDlgInvoiceJnl() override;

    db::Table taCurrency{QStringLiteral("taCurrency")};
    db::Table taTerms{QStringLiteral("taTerms")};
    db::Table taMethods{QStringLiteral("taMethods")};
    db::Table taStaff{QStringLiteral("taStaff")};

    report::DataSetPipeline ppBDEPipelineInvoice;
    report::DataSetPipeline ppBDEPipelineInvItem;
    report::DataSetPipeline ppBDEPipelineCurrency{QStringLiteral("ppBDEPipelineCurrency"), taCurrency};
    report::DataSetPipeline ppBDEPipelineTerms{QStringLiteral("ppBDEPipelineTerms"), taTerms};
    report::DataSetPipeline ppBDEPipelineMethods{QStringLiteral("ppBDEPipelineMethods"), taMethods};
    report::DataSetPipeline ppBDEPipelineStaff{QStringLiteral("ppBDEPipelineStaff"), taStaff};
    report::DataSetPipeline ppBDEPipelineCompany;

protected:
    void openData() override;
    void closeData() override;
    void retranslate() override;

private:
    void buildReport();

    std::vector<db::DataSet *> m_openedHere; // data-module tables a run opened, closed with the dialog
};

// The sales invoice detail list (DlgInvoiceJnl): every invoice of an invoice-number range with its lines
// and header figures, and local-currency totals over the range, on the data module's invoice tables. An
// InvoiceJnlSetup turns it into the vendor invoice detail list.
#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Table.h"
#include "platform/report/DataSetPipeline.h"
#include "reports/ReportDialog.h"

#include <vector>

// The documents a detail list reads and how it prints them.
struct InvoiceJnlSetup
{
    reports::ReportDialogSetup dialog;
    db::Table *header;                    // the data module's header table, under a run range
    db::Table *lines;
    std::vector<db::DataSet *> runTables; // data-module tables a run needs, opened when closed
    lang::Key title;
    const char *partyCode, *partyName;    // header fields of the group header
    bool grossProfit;                     // the footer's "Gross Profit:" and its total
    lang::Key staffCaption;               // "Salesman:"
    std::vector<std::pair<lang::Key, const char *>> sums; // the summary's captions and local header fields
};

class TDlgInvoiceJnl : public reports::ReportDialog
{
    Q_OBJECT
public:
    explicit TDlgInvoiceJnl(const reports::ReportContext &context, QWidget *parent = nullptr);
    TDlgInvoiceJnl(const reports::ReportContext &context, InvoiceJnlSetup setup, QWidget *parent);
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

private:
    void buildReport();

    InvoiceJnlSetup m_jnl;
    std::vector<db::DataSet *> m_openedHere; // data-module tables a run opened, closed with the dialog
};

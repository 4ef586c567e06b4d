// The outstanding-invoice report (DlgClientUnpaid): each party of the code range that has open items,
// with his items whose foreign amount net of both discounts and of what was paid in foreign currency
// is beyond 0.005 either way, by invoice date; sums per party and over the report. The party is a
// descriptor, so that the vendors' report is the same dialog over the vendor and payables tables.
#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/DataSetPipeline.h"
#include "reports/ReportDialog.h"

namespace reports {

struct OpenItemParty
{
    ReportDialogSetup setup;    // form, class, caption and the lookup combos
    QString masterTable;        // "client.DB"
    QString codeField;          // "ClientCode", also the open items' link field
    QString openItemTable;      // "Arunpay"
    const char *openItemLayout; // its record layout, "Arunpay.DB"
    lang::Key title;
    lang::Key footerCaption;    // before the party's sums
    std::optional<lang::Key> pageFooterCaption = std::nullopt; // before the print time
    QString tableName = QStringLiteral("taClient");          // object names of the party table
    QString partyPipelineName = QStringLiteral("ppBDEPipelineCustomer"); // and of its pipeline
};

OpenItemParty customerOpenItems(const ReportContext &context);

} // namespace reports

class TDlgClientUnpaid : public reports::ReportDialog
{
    Q_OBJECT
public:
    explicit TDlgClientUnpaid(const reports::ReportContext &context, QWidget *parent = nullptr);
    ~TDlgClientUnpaid() override;

private:
    reports::OpenItemParty m_party; // first: the members below take their names from it

public:
    // The party table (customers here) and its open items.
    db::Table taClient{m_party.tableName};
    db::DataSource dsClient{&taClient};
    db::Query quUnpay{QStringLiteral("quUnpay")};
    db::DataSource dsUnpaid{&quUnpay};

    report::DataSetPipeline ppBDEPipelineCustomer{m_party.partyPipelineName, taClient};
    report::DataSetPipeline ppBDEPipelineOutstandingInvoice{QStringLiteral("ppBDEPipelineOutstandingInvoice"), quUnpay};
    report::DataSetPipeline ppBDEPipelineCompany;

    void quUnpayCalcFields(db::DataSet &dataSet);

protected:
    TDlgClientUnpaid(const reports::ReportContext &context, reports::OpenItemParty party, QWidget *parent);

    void openData() override;
    void closeData() override;

private:
    void buildReport();
};

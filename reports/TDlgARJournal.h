// The receivables journal report (DlgARJournal): each customer of the code range with his balance brought
// forward to the From date, his journal rows of the period and a running balance, sums per customer and
// over the report. "Skip no transaction customers" lists only customers with journal rows in the period.
// The party is a descriptor, so that the payables journal is the same dialog over the vendor tables.
#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/DataSetPipeline.h"
#include "reports/ReportDialog.h"

namespace report {
class Variable;
}

namespace reports {

struct JournalParty
{
    ReportDialogSetup setup;     // form, class, caption, lookup combos, close-up, cbZero caption
    QString masterTable;         // "Client", the master query's table
    QString masterLayout;        // "client.DB", the party table
    QString codeField;           // "ClientCode", also the journal's link field
    QString journalTable;        // "ArJnl"
    const char *journalLayout;   // its record layout, "ARJNL.DB"
    // Object names: the master query, the party table, the journal query and their pipelines.
    QString masterQueryName, tableName, journalQueryName, partyPipelineName, journalPipelineName;
    lang::Key title, codeCaption, nameCaption;
    int openingSign = 1;         // NetOpening := Opening + openingSign * OpeningBal
    std::optional<lang::Key> footerCaption = std::nullopt;
};

JournalParty customerJournal(const ReportContext &context);

} // namespace reports

class TDlgARJournal : public reports::ReportDialog
{
    Q_OBJECT
public:
    explicit TDlgARJournal(const reports::ReportContext &context, QWidget *parent = nullptr);
    ~TDlgARJournal() override;

private:
    const reports::JournalParty m_party; // first: the members below take their names from it

public:
    // The party's master query, table and journal (customers here).
    db::Query quClient{m_party.masterQueryName};
    db::DataSource quMaster{&quClient};
    db::Table taClient{m_party.tableName};
    db::DataSource dsClient{&taClient};
    db::Query quArJnl{m_party.journalQueryName};
    db::DataSource dsArJnl{&quArJnl};
    db::Query quOpening{QStringLiteral("quOpening")};
    db::DataSource dsOpening{&quOpening};

    report::DataSetPipeline ppBDEPipelineMaster{QStringLiteral("ppBDEPipelineMaster"), quClient};
    report::DataSetPipeline ppBDEPipelineCustomer{m_party.partyPipelineName, taClient};
    report::DataSetPipeline ppBDEPipelineArJnl{m_party.journalPipelineName, quArJnl};
    report::DataSetPipeline ppBDEPipelineOpening{QStringLiteral("ppBDEPipelineOpening"), quOpening};
    report::DataSetPipeline ppBDEPipelineCompany;

    void quArJnlCalcFields(db::DataSet &dataSet);
    void quOpeningCalcFields(db::DataSet &dataSet);
    void ppBalanceCalc(report::Variable &balance);
    void ppBalanceReset(report::Variable &balance);

protected:
    TDlgARJournal(const reports::ReportContext &context, reports::JournalParty party, QWidget *parent);

    void showDefaults() override;
    void openData() override;
    void bindReport() override;
    void closeData() override;

private:
    void buildReport();
};

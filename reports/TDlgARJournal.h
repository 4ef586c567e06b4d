// The receivables journal report (DlgARJournal): each customer of the code range with his balance brought
// forward to the From date, his journal rows of the period and a running balance, sums per customer and
// over the report. "Skip no transaction customers" lists only customers with journal rows in the period.
#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/DataSetPipeline.h"
#include "reports/ReportDialog.h"

namespace report {
class Variable;
}

class TDlgARJournal : public reports::ReportDialog
{
    Q_OBJECT
public:
    explicit TDlgARJournal(const reports::ReportContext &context, QWidget *parent = nullptr);
    ~TDlgARJournal() override;

    db::Query quClient{QStringLiteral("quClient")};
    db::DataSource quMaster{&quClient};
    db::Table taClient{QStringLiteral("taClient")};
    db::DataSource dsClient{&taClient};
    db::Query quArJnl{QStringLiteral("quArJnl")};
    db::DataSource dsArJnl{&quArJnl};
    db::Query quOpening{QStringLiteral("quOpening")};
    db::DataSource dsOpening{&quOpening};

    report::DataSetPipeline ppBDEPipelineMaster{QStringLiteral("ppBDEPipelineMaster"), quClient};
    report::DataSetPipeline ppBDEPipelineCustomer{QStringLiteral("ppBDEPipelineCustomer"), taClient};
    report::DataSetPipeline ppBDEPipelineArJnl{QStringLiteral("ppBDEPipelineArJnl"), quArJnl};
    report::DataSetPipeline ppBDEPipelineOpening{QStringLiteral("ppBDEPipelineOpening"), quOpening};
    report::DataSetPipeline ppBDEPipelineCompany;

    void quArJnlCalcFields(db::DataSet &dataSet);
    void quOpeningCalcFields(db::DataSet &dataSet);
    void ppBalanceCalc(report::Variable &balance);
    void ppBalanceReset(report::Variable &balance);

protected:
    void showDefaults() override;
    void openData() override;
    void bindReport() override;
    void closeData() override;

private:
    void buildReport();
};

// The statement of account (DlgClientStatement): each customer of the code range on pages of his own
// (page numbers from 1), with his balance brought forward to the From date, his journal rows of the
// period and a running balance, and in the page footer the aging of his open items at the issue date.
// The issue date follows every change of the To date; a date set by hand stays until the To date
// changes again.
#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/DataSetPipeline.h"
#include "reports/AgingBands.h"
#include "reports/ReportDialog.h"

namespace report {
struct Variable;
}

class TDlgClientStatement : public reports::ReportDialog
{
    Q_OBJECT
public:
    explicit TDlgClientStatement(const reports::ReportContext &context, QWidget *parent = nullptr);
    ~TDlgClientStatement() override;

    ui::DBDateEdit *wwDBDTIssueDate = nullptr;

    db::Table taClient{QStringLiteral("taClient")};
    db::DataSource dsClient{&taClient};
    db::Query quArJnl{QStringLiteral("quArJnl")};
    db::DataSource dsArJnl{&quArJnl};
    db::Query quOpening{QStringLiteral("quOpening")};
    db::DataSource dsOpening{&quOpening};
    reports::AgingQueries aging;
    db::Table taInvoice{QStringLiteral("taInvoice")};
    db::DataSource dsInvoice{&taInvoice};
    db::Table taShipTo{QStringLiteral("taShipTo")};
    db::DataSource dsShipTo{&taShipTo};

    report::DataSetPipeline ppBDEPipelineCustomer{QStringLiteral("ppBDEPipelineCustomer"), taClient};
    report::DataSetPipeline ppBDEPipelineArJnl{QStringLiteral("ppBDEPipelineArJnl"), quArJnl};
    report::DataSetPipeline ppBDEPipelineOpening{QStringLiteral("ppBDEPipelineOpening"), quOpening};
    report::DataSetPipeline ppBDEPipelineInvoice{QStringLiteral("ppBDEPipelineInvoice"), taInvoice};
    report::DataSetPipeline ppBDEPipelineShipTo{QStringLiteral("ppBDEPipelineShipTo"), taShipTo};
    report::DataSetPipeline ppBDEPipelineCompany;

    // The run's issue date: the issue picker's, else the To picker's, else today.
    QDate FIssueDate;

    void quArJnlCalcFields(db::DataSet &dataSet);
    void quOpeningCalcFields(db::DataSet &dataSet);
    void ppBalanceCalc(report::Variable &balance);
    void ppBalanceReset(report::Variable &balance);
    void wwDBDTToDateChange();

protected:
    void showDefaults() override;
    void openData() override;
    void bindReport() override;
    QString printRange() const override;
    void closeData() override;

private:
    void buildReport();
};

// The stock card (DlgStockJnl): each item of the code range that has stock-journal rows, with its opening
// quantity at the From date (opening stock plus every row before it), its rows of the period with their
// source, customer or vendor, quantity in or out and a running quantity, and the sums in and out.
#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/DataSetPipeline.h"
#include "reports/ReportDialog.h"

namespace report {
struct Variable;
}

class TDlgStockJnl : public reports::ReportDialog
{
    Q_OBJECT
public:
    explicit TDlgStockJnl(const reports::ReportContext &context, QWidget *parent = nullptr);
    ~TDlgStockJnl() override;

    db::Query quMaster{QStringLiteral("quMaster")};
    db::DataSource dsMaster{&quMaster};
    db::Table taStock{QStringLiteral("taStock")};
    db::DataSource dsStock{&taStock};
    // The item's rows of the period, each with the customer of its invoice or the vendor of its purchase.
    db::Query quDetail{QStringLiteral("quDetail")};
    db::DataSource dsDetail{&quDetail};
    db::Query quOpening{QStringLiteral("quOpening")};
    db::DataSource dsOpening{&quOpening};

    report::DataSetPipeline ppBDEPipelineMaster{QStringLiteral("ppBDEPipelineMaster"), quMaster};
    report::DataSetPipeline ppDBPipelineStock{QStringLiteral("ppDBPipelineStock"), taStock};
    report::DataSetPipeline ppDBPipelineStockJnl{QStringLiteral("ppDBPipelineStockJnl"), quDetail};
    report::DataSetPipeline ppBDEPipelineOpening{QStringLiteral("ppBDEPipelineOpening"), quOpening};
    report::DataSetPipeline ppDBPipelineCompany;

    void quDetailCalcFields(db::DataSet &dataSet);
    void quOpeningCalcFields(db::DataSet &dataSet);
    void ppBalanceCalc(report::Variable &balance);
    void ppBalanceReset(report::Variable &balance);
    void ppVariableNameCalc(report::Variable &name);
    void ppVariableNameReset(report::Variable &name);

protected:
    void openData() override;
    void bindReport() override;
    QString printRange() const override;
    void closeData() override;

private:
    void buildReport();
};

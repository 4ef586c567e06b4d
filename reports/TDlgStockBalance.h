// The stock balance report (DlgStockBalance): each item of the code range with its quantity as at a
// date (opening stock plus its journal rows up to that date, inclusive) in large and small units, its
// current average purchase price and the value, and the totals. With "Print Zero Balance Stock ?"
// cleared, items whose quantity rounds to zero are hidden (the totals still count them).
#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/DataSetPipeline.h"
#include "reports/ReportDialog.h"

namespace report {
struct Band;
}

class TDlgStockBalance : public reports::ReportDialog
{
    Q_OBJECT
public:
    explicit TDlgStockBalance(const reports::ReportContext &context, QWidget *parent = nullptr);
    ~TDlgStockBalance() override;

    db::Query quStock{QStringLiteral("quStock")};
    db::DataSource dsStock{&quStock};
    db::Table taStockMaster{QStringLiteral("taStockMaster")};

    report::DataSetPipeline ppBDEPipelineStock{QStringLiteral("ppBDEPipelineStock"), quStock};
    report::DataSetPipeline ppDBPipelineCompany;

    void quStockCalcFields(db::DataSet &dataSet);
    void ppDetailBand1BeforePrint(report::Band &band);

protected:
    void openData() override;
    void bindReport() override;
    void closeData() override;

private:
    void buildReport();
};

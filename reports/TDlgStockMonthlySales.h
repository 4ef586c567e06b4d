// The stock monthly sales report (DlgStockMonthlySales): each item of the range with a stock movement in
// the period, its invoice lines and its sales-return lines of the period with quantity, unit price,
// amount after every discount, discount, gross profit and its rate; the item's net and the report's,
// on A4 paper.
#pragma once

#include "reports/TwoListReport.h"

class TDlgStockMonthlySales : public reports::TwoListReport
{
    Q_OBJECT
public:
    explicit TDlgStockMonthlySales(const reports::ReportContext &context, QWidget *parent = nullptr);

    void quDetailCalcFields(db::DataSet &row);

protected:
    void setParams() override;
    void calcRow(db::DataSet &row) override { quDetailCalcFields(row); }
};

// The stock monthly purchase report (DlgStockPurchase): each item of the range with a purchase or a
// purchase-return movement in the period, its vendor-invoice lines and its purchase-return lines of the
// period with quantity, unit price, amount after every discount and discount; the item's net and the
// report's, on A4 paper. Purchases carry no cost, so there is no gross profit.
#pragma once

#include "reports/TwoListReport.h"

class TDlgStockPurchase : public reports::TwoListReport
{
    Q_OBJECT
public:
    explicit TDlgStockPurchase(const reports::ReportContext &context, QWidget *parent = nullptr);

    void quDetailCalcFields(db::DataSet &row);
    void quVrCalcFields(db::DataSet &row) { quDetailCalcFields(row); }

protected:
    void setParams() override;
    void calcRow(db::DataSet &row) override { quDetailCalcFields(row); }
};

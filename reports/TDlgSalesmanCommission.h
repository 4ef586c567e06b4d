// The salesman commission report (DlgSalesmanCommission): each salesman of the range with his invoices and
// returns of the period, their net amount, cost, gross profit and paid amount, and a commission at the
// typed rate on the chosen base; a return's commission is subtracted in the totals.
#pragma once

#include "reports/TwoListReport.h"

class QComboBox;
class QLineEdit;

class TDlgSalesmanCommission : public reports::TwoListReport
{
    Q_OBJECT
public:
    explicit TDlgSalesmanCommission(const reports::ReportContext &context, QWidget *parent = nullptr);

    QLineEdit *EditRate = nullptr;
    QComboBox *cbComBase = nullptr;

    void quInvoiceCalcFields(db::DataSet &row);

protected:
    void setParams() override { setRangeAndPeriod(); }
    void calcRow(db::DataSet &row) override { quInvoiceCalcFields(row); }
    void showDefaults() override;
    void openData() override;
    void bindReport() override;
    void retranslate() override;

private:
    double m_rate = 0;
};

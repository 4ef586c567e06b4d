// The salesman performance analysis report (DlgSalesmanSales): each salesman of the range, also one
// without documents, with his sales invoices and sales returns of the period: total amount, total
// discount, net amount, gross profit and the amount paid on each; his net and the report's.
#pragma once

#include "reports/TwoListReport.h"

namespace reports {
// The combos on the data module's taStaff, with a period.
ReportDialogSetup salesmanSetup(const ReportContext &context, const QString &formName, const QString &dialog,
                                const lang::Key &caption);
// Every salesman of the range (:PrintFrom/:PrintTo), also one without documents.
QString salesmanMasterSql();
// A salesman's (:StaffCode) documents of `table` in the period with their local figures and the paid
// amount of their open items (negated on returns).
QString salesmanDocumentsSql(const TradeSide &side, const char *table, bool isReturn);
} // namespace reports

class TDlgSalesmanSales : public reports::TwoListReport
{
    Q_OBJECT
public:
    explicit TDlgSalesmanSales(const reports::ReportContext &context, QWidget *parent = nullptr);

protected:
    void setParams() override;
    // The salesman range only: the period is not in the caption.
    QString printRange() const override;
};

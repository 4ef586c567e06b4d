// The stock reports' data on an installed folder: a company, customer A001, vendor V1 and three items,
// with documents that move stock posted through the data module as their windows post them (invoices,
// purchases, stock adjustments), and journal rows of the documents whose postings are not built here
// (purchase returns "VR", goods receipts) seeded as their postings write them.
#pragma once

#include "ReportsFixture.h"

namespace reportstest {

class StockReportsTest : public ReportsTest
{
protected:
    // P1 Pens: 12 PCS to a BOX, opening stock 10, safety 20, average cost 4.00, prices 18.00 and 1.50.
    // P2 Paper: 1 REAM to a large unit, opening stock 5, safety 5, average cost 3.00.
    // P3 Glue: no large unit (0), opening stock 7 and no journal row, average cost 2.50.
    void seedStock();

    struct Movement
    {
        QString number;
        QDate date;
        QString item;
        double qty = 0; // small units
    };
    // An invoice to A001 of one line of `qty` pieces at 2.00.
    void postInvoice(const Movement &invoice);
    // A vendor invoice from V1 of one line of `qty` pieces at 4.00.
    void postPurchase(const Movement &purchase);
    // A stock adjustment as the adjustment window saves it.
    struct Adjustment
    {
        QString jnlNo;
        QDate date;
        QString item;
        QString reason;
        double large = 0, small = 0;
        QString memo = {};
    };
    void postAdjustment(const Adjustment &adjustment);
    // A journal row as another document's posting writes it.
    void addStockJournal(const QString &billNo, int itemNo, const QString &reason, const QString &item,
                         const QDate &date, double qty, double largeQty = 0, double smallQty = 0);

    double stockOnHand(const QString &item);
};

} // namespace reportstest

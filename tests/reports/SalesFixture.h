// Sales documents posted through the data module as the invoice and sales return windows post them, for
// the sales analysis reports: customers, three stock items (Pens 12 PCS to the BOX, Paper sold by the
// REAM, Ink 1 per large unit), and invoices and returns with as many lines, quantities, prices and
// discounts as a test asks for.
#pragma once

#include "ReportsFixture.h"

#include "platform/report/PageModel.h"

namespace reportstest {

class SalesReportsTest : public ReportsTest
{
protected:
    void SetUp() override;

public:
    struct Line
    {
        QString code;
        double large;
        double small;
        double price;              // per priced unit, in the document's currency
        double itemDiscount = 0;   // percent
    };
    struct Document
    {
        QString number;
        QString client;            // the vendor on a purchase
        QDate date;
        std::vector<Line> lines;
        bool isReturn = false;
        double discountRate = 0;   // the header's two percentages
        double discountRate2 = 0;
        double curRate = 1;        // a rate other than 1 bills in USD
        std::optional<std::pair<double, double>> discountAmounts = std::nullopt; // typed over the rates' amounts
    };

protected:
    void post(const std::vector<Document> &documents);
    // Vendor invoices (isReturn: purchase returns) as the vendor invoice and purchase return windows post
    // them; the vendors V001 Vale Supplies, W001 Willow Paper, X001 Yew Imports are added on first use.
    void postPurchases(const std::vector<Document> &documents);
    // A stock movement that is no sale: a purchase, for the item lists.
    void addStockMovement(const QString &billNo, const QString &reason, const QString &code, const QDate &date,
                          double qty);

    QString value(const QString &sql);

public:
    // The group codes of a report summed per item and party, then every total it prints: the groups'
    // nets and the report's three rows, of the quantity and of the amount.
    static QStringList groupsAndTotals(const report::PageModel &pages);
};

} // namespace reportstest

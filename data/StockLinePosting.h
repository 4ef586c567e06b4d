// The stock side of a document line, for every document whose lines move stock: the line's stock-journal
// row, the stock on hand of its item (and of the item it had when its edit began, when that changed or was
// cleared), and for purchases the item's average and last costs. Everything goes into the document's cached
// stock and journal datasets, which its header applies; which way stock moves and whether costs follow is
// the document's policy. Items are taken by the line's own code, never from where a cursor stands.
// No widget code here.
#pragma once

#include "platform/db/DataSet.h"
#include "platform/money/Scaled.h"

#include <QString>
#include <functional>
#include <optional>

namespace data {

struct StockLinePolicy {
    QString reason;       // Reason of the journal rows: "Invoice", "SR", "Purchase", "VR", "GoodsReceipt"
    int sign = 1;         // +1: the line brings stock in; -1: it takes stock out
    bool costs = false;   // the line's cost moves its item's average and last costs
};

// Where a document keeps what its journal rows take from it.
struct StockLineSource {
    const char16_t* billField = u"InvoiceNo";     // the line's document number
    const char16_t* dateField = u"InvoiceDate";   // the header's date
    // A document without a currency or discounts of its own (the goods receipt): its rows are at rate 1 in
    // the currency this gives, and keep the new row's zero discounts.
    std::function<QString()> localCurrency;
};

// The line as its edit began; no stock code for a new line or one without an item.
struct StockLineBefore {
    QString stockCode;
    money::Scaled qty;
    money::Scaled netUnitCost;   // only with costs
};

// What the line costs in local currency, with costs: per small unit, and per large unit for a line priced
// per large unit.
struct StockLineCost {
    money::Scaled perSmallUnit;
    money::Scaled perLargeUnit;
    bool pricedPerLargeUnit = false;
};

class StockLinePosting {
public:
    // `stock` is keyed on StockCode, `journal` on BillNo;ItemNo;Reason.
    StockLinePosting(db::DataSet& stock, db::DataSet& journal, StockLinePolicy policy, StockLineSource source = {});

    // After a line's post: its journal row written (or removed when it lost its item), the old item given
    // back what the line had moved when the item changed or was cleared, and its item moved by the
    // difference.
    void linePosted(const db::DataSet& line, const db::DataSet& header, const StockLineBefore& before,
                    const StockLineCost& cost = {});
    // Before a line's delete: its item given back what the line moved, its journal row removed.
    void lineDeleting(const db::DataSet& line, const db::DataSet& header, const StockLineCost& cost = {});

    // The item's stock on hand moved by `by`, costs untouched; a missing item is skipped.
    void moveStock(const QString& code, money::Scaled by);

    // The header's two discount rates into the journal rows of every line; rows that hold them already
    // are left, and rates unchanged since the last copy cost no walk.
    void copyDiscountRates(db::DataSet& lines, const db::DataSet& header);
    // At a header's insert, edit start or cancel: rows written by an earlier save may hold other rates.
    void forgetDiscountRates() { copiedRates_.reset(); }

    // Positions the journal on the row of `key` that the document `header` owns. A new document owns no
    // stored row: one stored under its number belongs to the copy of the program that took the number
    // meanwhile, and counts as not found.
    bool findOwnRow(const db::DataSet& header, const QVariantList& key);

private:
    void writeJournal(const db::DataSet& line, const db::DataSet& header);
    void removeJournal(const db::DataSet& line, const db::DataSet& header);
    // Moves the item's stock on hand by `by` and sets its average and last costs as `newCosts` decides
    // from its stock on hand and average before the move; a missing item is skipped.
    struct Costs {
        std::optional<double> average;
        bool lastCost = false;
    };
    void moveItem(const QString& code, money::Scaled by,
                  const std::function<Costs(money::Scaled onHand, double average)>& newCosts, const StockLineCost& cost);

    db::DataSet& stock_;
    db::DataSet& journal_;
    StockLinePolicy policy_;
    StockLineSource source_;
    std::optional<std::pair<double, double>> copiedRates_;
};

// The weighted average purchase cost of an item (local, per small unit) after a purchase line, from its
// stock on hand H and average A before the line. Quantities and costs enter as scaled values; the
// quotient is kept as computed. No result leaves the average as it is. A weighted result below 0 is no
// cost: a line brought in stores its own cost, a line taken out leaves the average.
// A new line of Q at cost c (or a line that got its first item).
double averageAddingLine(money::Scaled onHand, double average, money::Scaled qty, money::Scaled cost);
// A changed line's new item.
std::optional<double> averageAddingToNewItem(money::Scaled onHand, double average, money::Scaled qty,
                                             money::Scaled cost);
// An edited line on the same item: OQ at OC taken out (the intermediate average rounded to four decimals),
// Q at c put in.
std::optional<double> averageReplacingLine(money::Scaled onHand, double average, money::Scaled oldQty,
                                           money::Scaled oldCost, money::Scaled qty, money::Scaled cost);
// A deleted line, or the old item of a changed line: Q at c taken out.
std::optional<double> averageRemovingLine(money::Scaled onHand, double average, money::Scaled qty,
                                          money::Scaled cost);

}  // namespace data

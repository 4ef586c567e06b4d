/*
 * Carries a document line's stock effect into the cached stock and journal datasets. linePosted
 * and lineDeleting work out which item moves, by how much, and with which of the four average
 * formulas. moveItem applies the move and the new costs to the item's row, while writeJournal and
 * removeJournal keep the line's journal row, found through findOwnRow. copyDiscountRates remembers
 * the rates it last copied in copiedRates_ until forgetDiscountRates clears them.
 */
#include "data/StockLinePosting.h"

#include <climits>
#include <vector>

namespace data {

using money::Scaled;

namespace {

double quotient(Scaled numerator, Scaled divisor)
{
    // Both raw values carry Scaled's scale, which cancels, so this is the plain quotient,
    // unrounded.
    return double(numerator.raw()) / double(divisor.raw());
}

// Floor division and its remainder (0 <= remainder < d, d > 0).
std::pair<qint64, qint64> floorDivide(qint64 n, qint64 d)
{
    // C++ division truncates toward zero, so a negative remainder steps down once: n = -7, d = 2
    // gives -3 and -1, then -4 and 1.
    qint64 q = n / d, r = n % d;
    if (r < 0)
        --q, r += d;
    return {q, r};
}

// numerator / divisor at four decimals, ties to even, on the exact figures.
Scaled roundedQuotient(Scaled numerator, Scaled divisor)
{
    qint64 n = numerator.raw(), d = divisor.raw();
    if (d < 0)
        n = -n, d = -d;
    // In two steps, so that nothing beyond the figures themselves has to fit in 64 bits.
    const auto [whole, rest] = floorDivide(n, d);
    // The fraction rest/d is scaled and floor-divided again, giving the decimal digits in q and
    // the leftover in r.
    auto [q, r] = floorDivide(rest * Scaled::scale, d);
    q += whole * Scaled::scale;
    // More than half rounds up; exactly half bumps an odd q to its even neighbour and leaves an
    // even q.
    if (2 * r > d || (2 * r == d && (q & 1)))
        ++q;
    return Scaled::fromRaw(q);
}

}  // namespace

// Example: H 10 at A 4 with Q 10 at c 6 gives (40 + 60) / 20 = 5. When the stock after the line is
// zero or below, the line's own cost is taken.
double averageAddingLine(Scaled onHand, double average, Scaled qty, Scaled cost)
{
    const Scaled after = onHand + qty;
    if (after <= Scaled())
        return cost.toDouble();
    const double weighted = quotient(onHand * Scaled(average) + qty * cost, after);
    return weighted < 0 ? cost.toDouble() : weighted;
}

std::optional<double> averageAddingToNewItem(Scaled onHand, double average, Scaled qty, Scaled cost)
{
    // Negative stock before the line takes the line's cost; stock that comes out at exactly zero
    // keeps the average, while a negative result is still weighted.
    if (onHand < Scaled())
        return cost.toDouble();
    const Scaled after = onHand + qty;
    if (after == Scaled())
        return std::nullopt;
    const double weighted = quotient(onHand * Scaled(average) + qty * cost, after);
    return weighted < 0 ? cost.toDouble() : weighted;
}

std::optional<double> averageReplacingLine(Scaled onHand, double average, Scaled oldQty, Scaled oldCost, Scaled qty,
                                           Scaled cost)
{
    // An edit that changed neither quantity nor cost leaves the average.
    if (qty == oldQty && cost == oldCost)
        return std::nullopt;
    if (onHand <= Scaled())
        return cost.toDouble();
    // Example: H 10 at A 5, OQ 4 at OC 5, Q 6 at c 8: without is 6 at (50 - 20) / 6 = 5, after is
    // 12, weighted (30 + 48) / 12 = 6.5. With nothing left once the old line is out,
    // averageWithout is 0 and the result is c.
    const Scaled without = onHand - oldQty;
    const Scaled averageWithout =
        without != Scaled() ? roundedQuotient(onHand * Scaled(average) - oldQty * oldCost, without) : Scaled();
    const Scaled after = without + qty;
    if (after == Scaled())
        return std::nullopt;
    const double weighted = quotient(without * averageWithout + qty * cost, after);
    return weighted < 0 ? cost.toDouble() : weighted;
}

std::optional<double> averageRemovingLine(Scaled onHand, double average, Scaled qty, Scaled cost)
{
    // Example: H 10 at A 5 with Q 4 at c 2 gives (50 - 8) / 6 = 7; zero stock after, or a negative
    // weighted value, keeps the average.
    const Scaled after = onHand - qty;
    if (after == Scaled())
        return std::nullopt;
    const double weighted = quotient(onHand * Scaled(average) - qty * cost, after);
    if (weighted < 0)
        return std::nullopt;
    return weighted;
}

StockLinePosting::StockLinePosting(db::DataSet& stock, db::DataSet& journal, StockLinePolicy policy,
                                   StockLineSource source)
    : stock_(stock), journal_(journal), policy_(std::move(policy)), source_(std::move(source))
{
}

void StockLinePosting::linePosted(const db::DataSet& line, const db::DataSet& header, const StockLineBefore& before,
                                  const StockLineCost& cost)
{
    const QString code = line.field(u"InventoryCode").asString();
    const Scaled qty(line.field(u"Qty").asFloat());
    auto sign = [this](Scaled v) { return policy_.sign < 0 ? -v : v; };
    const bool costs = policy_.costs;
    // The old item gets back what the line had moved; its last cost is never touched.
    if (!before.stockCode.isEmpty() && before.stockCode != code) {
        moveItem(before.stockCode, -sign(before.qty), [&](Scaled h, double a) {
            return Costs{costs ? averageRemovingLine(h, a, before.qty, before.netUnitCost) : std::nullopt, false};
        }, cost);
    }
    // A line without an item has no journal row; one that lost its item has its old row removed.
    if (code.isEmpty()) {
        if (!before.stockCode.isEmpty())
            removeJournal(line, header);
        return;
    }
    writeJournal(line, header);
    // Same item: only the change moves stock, e.g. 5 before and 8 now moves +3, or -3 when the
    // policy takes stock out.
    if (before.stockCode == code) {
        moveItem(code, sign(qty - before.qty), [&](Scaled h, double a) {
            return Costs{costs ? averageReplacingLine(h, a, before.qty, before.netUnitCost, qty, cost.perSmallUnit)
                               : std::nullopt,
                         costs};
        }, cost);
    } else if (before.stockCode.isEmpty()) {
        moveItem(code, sign(qty), [&](Scaled h, double a) {
            return Costs{costs ? std::optional(averageAddingLine(h, a, qty, cost.perSmallUnit)) : std::nullopt, costs};
        }, cost);
    } else {
        // The item changed: the new item takes the whole quantity, with its average from
        // averageAddingToNewItem.
        moveItem(code, sign(qty), [&](Scaled h, double a) {
            return Costs{costs ? averageAddingToNewItem(h, a, qty, cost.perSmallUnit) : std::nullopt, costs};
        }, cost);
    }
}

void StockLinePosting::lineDeleting(const db::DataSet& line, const db::DataSet& header, const StockLineCost& cost)
{
    const QString code = line.field(u"InventoryCode").asString();
    if (code.isEmpty())
        return;
    const Scaled qty(line.field(u"Qty").asFloat());
    // Deleting gives back what the line moved, so a line that took stock out adds its quantity
    // back; the removal average uses the line's current cost per small unit.
    moveItem(code, policy_.sign < 0 ? qty : -qty, [&](Scaled h, double a) {
        return Costs{policy_.costs ? averageRemovingLine(h, a, qty, cost.perSmallUnit) : std::nullopt, false};
    }, cost);
    removeJournal(line, header);
}

void StockLinePosting::moveStock(const QString& code, Scaled by)
{
    moveItem(code, by, [](Scaled, double) { return Costs{}; }, {});
}

void StockLinePosting::moveItem(const QString& code, Scaled by,
                                const std::function<Costs(Scaled onHand, double average)>& newCosts,
                                const StockLineCost& cost)
{
    // A code not in the stock dataset moves nothing and writes no cost.
    if (!stock_.findKey({code}))
        return;
    db::Field& onHandField = stock_.field(u"StockOnHand");
    db::Field& averageField = stock_.field(u"AvgePurPrice");
    db::Field* lastCost = nullptr;
    double lastCostValue = 0;
    struct Move {
        Scaled onHand;
        std::optional<double> average;   // set when it changes
        bool lastCost = false;           // the last cost changes
    };
    // What the item's row as it stands in the dataset needs.
    auto figure = [&] {
        Move m{Scaled(onHandField.asFloat()), std::nullopt, false};
        const Costs costs = policy_.costs ? newCosts(m.onHand, averageField.asFloat()) : Costs{};
        // The last cost field is LargePurPrice for a line priced per large unit, else PurPrice; it
        // counts as changed when null or different.
        if (costs.lastCost) {
            lastCost = &stock_.field(cost.pricedPerLargeUnit ? u"LargePurPrice" : u"PurPrice");
            lastCostValue = (cost.pricedPerLargeUnit ? cost.perLargeUnit : cost.perSmallUnit).toDouble();
            m.lastCost = lastCost->isNull() || lastCost->asFloat() != lastCostValue;
        }
        if (costs.average && averageField.asFloat() != *costs.average)
            m.average = costs.average;
        return m;
    };
    // A first figuring on the row as found decides whether an edit is needed at all, so an
    // unchanged item is never put into edit.
    Move move = figure();
    if (by == Scaled() && !move.average && !move.lastCost)
        return;   // nothing to log
    // The edit reads the row again as stored, and the stored stock is what the change log moves from:
    // figured on the look-up, a move another copy saved meanwhile would be taken back.
    stock_.edit();
    move = figure();
    if (move.lastCost)
        lastCost->setFloat(lastCostValue);
    if (move.average)
        averageField.setFloat(*move.average);
    if (by != Scaled())
        onHandField.setFloat((move.onHand + by).toDouble());
    stock_.post();
}

void StockLinePosting::writeJournal(const db::DataSet& line, const db::DataSet& header)
{
    const QVariant bill = line.field(source_.billField).value(), item = line.field(u"ItemNo").value();
    // The line's own row is edited in place; otherwise a new row gets the key fields, which an
    // edit leaves as they are.
    if (findOwnRow(header, {bill, item, policy_.reason})) {
        journal_.edit();
    } else {
        journal_.append();
        journal_.field(u"BillNo").setValue(bill);
        journal_.field(u"ItemNo").setValue(item);
        journal_.field(u"Reason").setString(policy_.reason);
    }
    // A document with a local currency writes rate 1 and that currency; the others copy the
    // header's rate and currency.
    if (source_.localCurrency) {
        journal_.field(u"CurRate").setFloat(1);
        journal_.field(u"CurCode").setString(source_.localCurrency());
    } else {
        journal_.field(u"CurRate").setValue(header.field(u"CurRate").value());
        journal_.field(u"CurCode").setValue(header.field(u"CurCode").value());
    }
    journal_.field(u"RefNo").setValue(header.field(u"RefNo").value());
    journal_.field(u"JnlDate").setValue(header.field(source_.dateField).value());
    journal_.field(u"InventoryCode").setValue(line.field(u"InventoryCode").value());
    // Quantities carry the policy's sign, so a line that takes stock out records negative
    // quantities.
    for (const char16_t* name : {u"LargeQty", u"SmallQty", u"Qty", u"UnitQty"})
        journal_.field(name).setFloat(policy_.sign * line.field(name).asFloat());
    journal_.field(u"CUnit").setValue(line.field(u"LargeUnit").value());
    journal_.field(u"Unit").setValue(line.field(u"SmallUnit").value());
    for (const char16_t* name : {u"UnitPrice", u"ForUnitPrice", u"CostPrice", u"ForCostPrice"})
        journal_.field(name).setValue(line.field(name).value());
    if (!source_.localCurrency) {
        for (const char16_t* name : {u"ItemDiscount", u"ItemDiscountAmount"})
            journal_.field(name).setValue(line.field(name).value());
        journal_.field(u"TotalDisRate1").setFloat(header.field(u"DiscountRate").asFloat());
        journal_.field(u"TotalDisRate2").setFloat(header.field(u"DiscountRate2").asFloat());
    }
    journal_.post();
}

void StockLinePosting::removeJournal(const db::DataSet& line, const db::DataSet& header)
{
    if (findOwnRow(header, {line.field(source_.billField).value(), line.field(u"ItemNo").value(), policy_.reason}))
        journal_.remove();
}

bool StockLinePosting::findOwnRow(const db::DataSet& header, const QVariantList& key)
{
    if (!journal_.findKey(key))
        return false;
    // A row waiting in the change log has a negative identity; a stored row of another copy comes after
    // this document's own row of the same key.
    return header.state() != db::State::Insert || journal_.bookmark().id < 0;
}

void StockLinePosting::copyDiscountRates(db::DataSet& lines, const db::DataSet& header)
{
    if (!lines.active() || !journal_.active())
        return;
    const std::pair rates{header.field(u"DiscountRate").asFloat(), header.field(u"DiscountRate2").asFloat()};
    if (copiedRates_ == rates)
        return;   // every row has them: a line's row takes the header's rates when it is written
    std::vector<QVariantList> keys;
    // Keys are gathered only from lines that have an item, since only those own a journal row,
    // before the journal is searched.
    lines.readRows({}, INT_MAX, [&](const db::Bookmark&) {
        if (!lines.field(u"InventoryCode").asString().isEmpty())
            keys.push_back({lines.field(source_.billField).value(), lines.field(u"ItemNo").value(), policy_.reason});
    });
    for (const QVariantList& key : keys) {
        if (!findOwnRow(header, key))
            continue;
        if (journal_.field(u"TotalDisRate1").asFloat() == rates.first
            && journal_.field(u"TotalDisRate2").asFloat() == rates.second)
            continue;   // no edit to log
        journal_.edit();
        journal_.field(u"TotalDisRate1").setFloat(rates.first);
        journal_.field(u"TotalDisRate2").setFloat(rates.second);
        journal_.post();
    }
    // Remembered only after every row holds the rates, so a later call with the same rates skips
    // the walk.
    copiedRates_ = rates;
}

}  // namespace data

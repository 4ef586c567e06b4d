/*
 * Computes a sales line's discount, amount and quantity texts, the header's foreign and local
 * figures, and the open-item totals of sales and purchase documents. Money results are rounded
 * with cents(), while header and open-item sums are added and subtracted as Scaled fixed-point
 * values and turned back to double. salesLineAmount uses salesLineDiscount, and salesLineInRange
 * checks a line's inputs and both results against Scaled's range.
 */
#include "data/InvoiceCalc.h"

#include "platform/money/Cents.h"
#include "platform/money/FormatFloat.h"
#include "platform/money/Scaled.h"

#include <cmath>

namespace data {

using money::cents;
using money::Scaled;

double effectiveQtyPerLargeUnit(double qtyPerLargeUnit)
{
    // Example: 0 or -5 gives 1.0, and 12 gives 12.
    return qtyPerLargeUnit > 0 ? qtyPerLargeUnit : 1.0;
}

double divideByRate(double amount, double rate)
{
    // NaN fails `rate == 0` but fails isfinite, so it is refused along with 0 and the infinities.
    if (rate == 0 || !std::isfinite(rate))
        throw RateError();
    return amount / rate;
}

double salesLineDiscount(const SalesLine& line)
{
    const double d = line.itemDiscount;
    if (d == 0)
        return 0;
    const double p = line.forUnitPrice;
    if (line.mixed()) {
        const double q = effectiveQtyPerLargeUnit(line.qtyPerLargeUnit);
        // Small units are discounted at the price over q, whole units at the full price; e.g. d
        // 10, p 120, q 12, smallQty 6, unitQty 2: 6 x 100 x 0.01 + 2 x 1200 x 0.01 = 6 + 24 = 30.
        return cents(line.smallQty * (d * p / q) * 0.01 + line.unitQty * (d * p) * 0.01);
    }
    return cents(line.unitQty * d * p * 0.01);
}

double salesLineAmount(const SalesLine& line)
{
    const double p = line.forUnitPrice;
    // A line without a stock code prices qty directly and skips salesLineDiscount, rounding once
    // after the discount.
    if (!line.hasStockCode)
        return cents(line.qty * p - line.itemDiscount * (line.qty * p) * 0.01);
    const double discount = salesLineDiscount(line);
    if (line.mixed()) {
        const double q = effectiveQtyPerLargeUnit(line.qtyPerLargeUnit);
        // With the example above: 6 x 120 / 12 + 2 x 120 - 30 = 270.
        return cents(line.smallQty * p / q + line.unitQty * p - discount);
    }
    return cents(p * line.unitQty - discount);
}

bool salesLineInRange(const SalesLine& line, double rate)
{
    // Every input, and the unit price at the rate, is checked before salesLineAmount is reached.
    for (double figure :
         {line.largeQty, line.smallQty, line.qty, line.unitQty, line.forUnitPrice, rate * line.forUnitPrice})
        if (!Scaled::fits(figure))
            return false;
    const double amount = salesLineAmount(line);
    // The local net amount is checked after rounding to cents.
    return Scaled::fits(salesLineDiscount(line)) && Scaled::fits(amount) && Scaled::fits(cents(rate * amount));
}

namespace {

QString shortest(double v)
{
    return money::formatFloat(v, QString());
}

}  // namespace

QString salesLineStrQty(const SalesLine& line)
{
    if (line.qty == 0)
        return {};
    if (!line.pricedPerLargeUnit())
        return shortest(line.qty);
    // Example: largeQty 3, smallQty 2 gives "3|2".
    return shortest(line.largeQty) + QLatin1Char('|') + shortest(line.smallQty);
}

QString salesLineAutoUnitQty(const SalesLine& line, const QString& largeUnit, const QString& smallUnit)
{
    if (line.qty == 0)
        return {};
    if (!line.pricedPerLargeUnit())
        return shortest(line.qty) + smallUnit;
    // A zero part is left out: with largeUnit "BOX" and smallUnit "PCS", 3 and 0 give "3BOX", 3
    // and 2 give "3BOX2PCS".
    if (line.smallQty == 0)
        return shortest(line.largeQty) + largeUnit;
    if (line.largeQty == 0)
        return shortest(line.smallQty) + smallUnit;
    return shortest(line.largeQty) + largeUnit + shortest(line.smallQty) + smallUnit;
}

SalesHeaderFigures salesHeaderFigures(const SalesHeaderInput& in)
{
    SalesHeaderFigures out;
    const Scaled afterDiscount = Scaled(in.foreignItemTotal) - Scaled(in.discountAmount) - Scaled(in.discountAmount2);
    out.amountAfterDiscount = afterDiscount.toDouble();
    out.balance = (afterDiscount - Scaled(in.deposit)).toDouble();
    // Each local deposit and discount is rounded on its own, and the local after-discount amount
    // is built from these rounded parts.
    out.localDeposit = cents(in.curRate * in.deposit);
    out.localDiscountAmount = cents(in.curRate * in.discountAmount);
    out.localDiscountAmount2 = cents(in.curRate * in.discountAmount2);
    const Scaled localAfterDiscount =
        Scaled(in.itemTotal) - Scaled(out.localDiscountAmount) - Scaled(out.localDiscountAmount2);
    out.localAmountAfterDiscount = localAfterDiscount.toDouble();
    out.localBalance = (localAfterDiscount - Scaled(out.localDeposit)).toDouble();
    // Net profit takes the rate times the foreign after-discount amount, not
    // localAmountAfterDiscount, less totalCost.
    out.netProfit = cents(in.curRate * out.amountAfterDiscount - in.totalCost);
    return out;
}

double localBalanceMove(double balance, double curRate)
{
    return cents(balance * curRate);
}

namespace {

Scaled directed(int sign, Scaled amount) { return sign < 0 ? -amount : amount; }

OpenItemAmounts withBase(const OpenItemSource& doc, Scaled foreignItemTotal, Scaled itemTotal)
{
    // Paid is the local total less the signed local balance move, so paid plus what the move
    // leaves owed is the total at any rate.
    const Scaled owed = directed(doc.sign, Scaled(localBalanceMove(doc.balance, doc.curRate)));
    return {foreignItemTotal, itemTotal, itemTotal - owed, directed(doc.sign, Scaled(doc.deposit))};
}

}  // namespace

OpenItemAmounts salesOpenItem(const OpenItemSource& doc)
{
    // The sign is applied before the rate, so a return's local total is negative too.
    const Scaled afterDiscount =
        directed(doc.sign, Scaled(doc.foreignItemTotal) - Scaled(doc.discountAmount) - Scaled(doc.discountAmount2));
    return withBase(doc, afterDiscount, Scaled(cents(doc.curRate * afterDiscount.toDouble())));
}

OpenItemAmounts purchaseOpenItem(const OpenItemSource& doc)
{
    const Scaled afterDiscount = Scaled(doc.foreignItemTotal) - Scaled(doc.discountAmount) - Scaled(doc.discountAmount2);
    // Both discounts are taken off at the rate from the header's local total and rounded once at
    // the end.
    const Scaled itemTotal(
        cents(doc.itemTotal - doc.curRate * doc.discountAmount - doc.curRate * doc.discountAmount2));
    return withBase(doc, directed(doc.sign, afterDiscount), directed(doc.sign, itemTotal));
}

double containedTax(double base, std::span<const double> ratesPercent, bool accumulation)
{
    double tax = 0;
    for (double r : ratesPercent) {
        const double b = accumulation ? base + tax : base;
        // Removes the tax contained in b at rate r; e.g. base 110 and one rate of 10 gives 10.
        // With accumulation each later rate's base includes the tax found so far.
        tax += b - b / (1 + r / 100);
    }
    return tax;
}

double headerDiscount1(double total, double rate1)
{
    // The product test gives exactly 0 whenever the rate or the total is 0.
    return rate1 * total != 0 ? cents(total * rate1 * 0.01) : 0.0;
}

double headerDiscount2(double total, double discount1, double rate2)
{
    return rate2 * total != 0 ? cents((total - discount1) * rate2 * 0.01) : 0.0;
}

std::optional<double> rateOfTypedDiscount(double amount, double rate, double base)
{
    // Example: base 200, rate 10: amount 20 matches and gives none; amount 25 gives 12.5.
    if (base == 0 || cents(amount) == cents(rate * base * 0.01))
        return std::nullopt;
    return amount / base * 100;
}

}  // namespace data

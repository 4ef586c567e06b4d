/*
 * Turns a row's quantity figures into display text, and maps stored reason strings to language
 * keys. The balance, shortage and summed texts split a quantity of small units into whole large
 * units and a remainder by dividing by the quantity per large unit and truncating. The summed text
 * also applies a float tolerance and thousands separators. Each function is pure, and the caller
 * passes the unit names.
 */
#include "reports/StockQuantityText.h"

#include "data/Rounding.h"
#include "platform/lang/Translator.h"
#include "platform/money/FormatFloat.h"

#include <algorithm>
#include <cmath>

namespace reports {

QString generalNumber(double value)
{
    // An empty format string selects the general format.
    return money::formatFloat(value, QString());
}

QString journalQuantityText(double largeQty, double smallQty, const QString &largeUnit, const QString &smallUnit)
{
    QString text;
    if (largeQty != 0)
        text += generalNumber(largeQty) + largeUnit;
    if (smallQty != 0)
        text += generalNumber(smallQty) + smallUnit;
    return text;
}

QString balanceQuantityText(double qty, double qtyPerLargeUnit, const QString &largeUnit, const QString &smallUnit)
{
    const double u = qtyPerLargeUnit;
    // A quantity per large unit of zero or less is treated like one, which also avoids dividing by
    // zero.
    if (u <= 0 || u == 1)
        return generalNumber(RoundToDecimals(8, qty)) + smallUnit;
    // Truncation goes toward zero, so qty 23 with u 10 gives n 2 and r trunc(23 - 20) = 3,
    // "2BOX3PCS". A negative qty of -23 gives n -2 and r -3, "-2BOX-3PCS".
    const double n = std::trunc(qty / u);
    if (n == 0)
        return generalNumber(qty) + smallUnit;
    const double r = std::trunc(qty - u * n);
    if (r == 0)
        return generalNumber(n) + largeUnit;
    return generalNumber(n) + largeUnit + generalNumber(r) + smallUnit;
}

QString shortageQuantityText(double qty, double qtyPerLargeUnit, const QString &largeUnit, const QString &smallUnit)
{
    // One small unit per large unit is an item without a large unit: every new item and every
    // converted one with none gets 1.
    const double u = qtyPerLargeUnit;
    if (u <= 0 || u == 1)
        return generalNumber(qty) + smallUnit;
    // Unlike the balance text there is no n == 0 branch: qty 5 with u 12 gives n 0 and r 5,
    // "0BOX5PCS".
    const double n = std::trunc(qty / u);
    const double r = std::trunc(qty - u * n);
    return generalNumber(n) + largeUnit + generalNumber(r) + smallUnit;
}

std::optional<lang::Key> stockJournalSourceKey(const QString &reason)
{
    if (reason == QLatin1String("Invoice"))
        return LANG_KEY("Invoice");
    if (reason == QLatin1String("Adjustment"))
        return LANG_KEY("Adjustment");
    if (reason == QLatin1String("Purchase"))
        return LANG_KEY("Purchase");
    if (reason == QLatin1String("SR"))
        return LANG_KEY("SR");
    if (reason == QLatin1String("VR"))
        return LANG_KEY("VR");
    if (reason == QLatin1String("CashMemo"))
        return LANG_KEY("CM");
    return std::nullopt;
}

std::optional<lang::Key> adjustmentReasonKey(const QString &reason)
{
    if (reason == QLatin1String("Stock Adjustment"))
        return LANG_KEY("Adjustment");
    if (reason == QLatin1String("Sales"))
        return LANG_KEY("Sales");
    if (reason == QLatin1String("Sales Return"))
        return LANG_KEY("SalesReturn");
    if (reason == QLatin1String("Purchase"))
        return LANG_KEY("Purchase");
    if (reason == QLatin1String("Purchase Return"))
        return LANG_KEY("PurchaseReturn");
    if (reason == QLatin1String("Production"))
        return LANG_KEY("Production");
    if (reason == QLatin1String("Material Loss"))
        return LANG_KEY("Loss");
    if (reason == QLatin1String("Material Usage"))
        return LANG_KEY("Usage");
    return std::nullopt;
}

QString keyText(const std::optional<lang::Key> &key)
{
    return key ? lang::text(*key) : QString();
}

namespace {

QString grouped(double v)
{
    return money::formatFloat(v, QStringLiteral("#,0.########"));
}

// A tolerance for sums of floats: 26.999999999 large units are 27.
bool isWhole(double v)
{
    // The tolerance is relative, with a floor of 1e-9 absolute. For 26.999999999 the gap is 1e-9
    // and the bound is 1e-9 * 27, so it counts as whole and rounds to 27.
    return std::abs(v - std::round(v)) < 1e-9 * std::max(1.0, std::abs(v));
}

} // namespace

QString lineAutoUnitQty(double qty, double unitQty, double largeQty, double smallQty, const QString &largeUnit,
                        const QString &smallUnit)
{
    // This is an exact float comparison. A line whose quantity equals its unit quantity prints in
    // small units only.
    if (qty == unitQty)
        return generalNumber(qty) + smallUnit;
    if (smallQty == 0)
        return generalNumber(largeQty) + largeUnit;
    return generalNumber(largeQty) + largeUnit + generalNumber(smallQty) + smallUnit;
}

QString summedAutoQty(double totalQty, double qtyPerLargeUnit, const QString &largeUnit, const QString &smallUnit)
{
    const double q = qtyPerLargeUnit;
    // A q of 1 or less, including zero and negatives, never divides.
    if (q <= 1)
        return grouped(totalQty) + smallUnit;
    // Worked example with q 10: a total of 23 gives large 2.3, which is not whole, so whole is 2
    // and rest is 3, "2BOX3PCS". A total of 30 gives exactly 3, "3BOX". A total of 5 gives whole 0
    // and falls back to "5PCS".
    const double large = totalQty / q;
    if (isWhole(large))
        return grouped(std::round(large)) + largeUnit;
    const double whole = std::trunc(large);
    if (whole == 0)
        return grouped(totalQty) + smallUnit;
    const double rest = totalQty - q * whole;
    // The remainder is rounded only when it lies within the tolerance, so float noise such as
    // 2.9999999999 prints as 3 while a real fraction keeps its decimals.
    return grouped(whole) + largeUnit + grouped(isWhole(rest) ? std::round(rest) : rest) + smallUnit;
}

} // namespace reports

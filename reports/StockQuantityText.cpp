#include "reports/StockQuantityText.h"

#include "platform/money/FormatFloat.h"

#include <cmath>

namespace reports {

namespace {

QString shortest(double v)
{
    return money::formatFloat(v, QString());
}

QString grouped(double v)
{
    return money::formatFloat(v, QStringLiteral("#,0.########"));
}

// A tolerance for sums of floats: 26.999999999 large units are 27.
bool isWhole(double v)
{
    return std::abs(v - std::round(v)) < 1e-9 * std::max(1.0, std::abs(v));
}

} // namespace

QString lineAutoUnitQty(double qty, double unitQty, double largeQty, double smallQty, const QString &largeUnit,
                        const QString &smallUnit)
{
    if (qty == unitQty)
        return shortest(qty) + smallUnit;
    if (smallQty == 0)
        return shortest(largeQty) + largeUnit;
    return shortest(largeQty) + largeUnit + shortest(smallQty) + smallUnit;
}

QString summedAutoQty(double totalQty, double qtyPerLargeUnit, const QString &largeUnit, const QString &smallUnit)
{
    const double q = qtyPerLargeUnit;
    if (q <= 1)
        return grouped(totalQty) + smallUnit;
    const double large = totalQty / q;
    if (isWhole(large))
        return grouped(std::round(large)) + largeUnit;
    const double whole = std::trunc(large);
    if (whole == 0)
        return grouped(totalQty) + smallUnit;
    const double rest = totalQty - q * whole;
    return grouped(whole) + largeUnit + grouped(isWhole(rest) ? std::round(rest) : rest) + smallUnit;
}

} // namespace reports

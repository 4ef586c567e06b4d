/*
 * Rounds only x's fraction, scaled by 10^n in long double, and adds the unscaled integer part
 * back.
 */
#include "data/Rounding.h"

#include <cmath>

double RoundToDecimals(int n, double x)
{
    if (n > 9 || !std::isfinite(x))
        return x;
    const long double scale = std::pow(10.0L, n < 0 ? 0 : n);
    long double integerPart = 0;
    const long double fraction = std::modf(static_cast<long double>(x), &integerPart);
    return double(std::nearbyint(fraction * scale) / scale + integerPart);
}

#include "platform/money/Cents.h"

#include "platform/money/DecimalValue.h"

#include <charconv>
#include <cmath>

namespace money {

double cents(double amount)
{
    if (!std::isfinite(amount))
        return amount;
    DecimalValue value = DecimalValue::fromDouble(amount);
    value.roundToDecimals(2);
    return value.toDouble();
}

std::optional<long long> wholeCents(double amount)
{
    if (!std::isfinite(amount) || !(std::fabs(amount) < 1e13))
        return std::nullopt;
    if (amount == 0.0)
        return 0;
    // The 15 significant digits DecimalValue reads, as one integer: amount = digits x 10^(exponent - 14).
    char text[40];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, amount, std::chars_format::scientific,
                                         DecimalValue::significantDigits - 1);
    const char* p = text;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    long long digits = 0;
    for (; *p != 'e'; ++p)
        if (*p != '.')
            digits = digits * 10 + (*p - '0');
    int exponent = 0;
    ++p;
    if (*p == '+')
        ++p;
    std::from_chars(p, end, exponent);
    // In cents the value is digits x 10^(exponent - 12); below 10^13 the exponent is at most 12.
    const int dropped = 12 - exponent;
    long long result = digits;
    if (dropped > 16) {
        result = 0;   // below half a cent whatever the digits
    } else if (dropped > 0) {
        long long scale = 1;
        for (int i = 0; i < dropped; ++i)
            scale *= 10;
        result = digits / scale;
        if (digits % scale >= scale / 2)   // half away from zero
            ++result;
    }
    return negative ? -result : result;
}

QString formatCents(long long cents, bool thousands)
{
    // Built from the right: two decimals, the point, then the integer digits in groups.
    char buffer[40];
    char* end = buffer + sizeof buffer;
    char* p = end;
    const bool negative = cents < 0;
    unsigned long long rest = negative ? 0ULL - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
    *--p = char('0' + rest % 10);
    rest /= 10;
    *--p = char('0' + rest % 10);
    rest /= 10;
    *--p = '.';
    int group = 0;
    do {
        if (thousands && group == 3) {
            *--p = ',';
            group = 0;
        }
        *--p = char('0' + rest % 10);
        rest /= 10;
        ++group;
    } while (rest > 0);
    if (negative)
        *--p = '-';
    return QString::fromLatin1(p, end - p);
}

} // namespace money

/*
 * Turns a double into a sign, a string of significant decimal digits and a point position. It
 * rounds that digit string in decimal and reads it back as a double or as integer and fraction
 * digit strings. fromDouble and roundToDecimals both end in stripTrailingZeros, which keeps one
 * form: no leading or trailing zeros, and zero as empty digits with point 0 and no sign.
 */
#include "platform/money/DecimalValue.h"

#include <charconv>
#include <cmath>

namespace money {

DecimalValue DecimalValue::fromDouble(double value)
{
    DecimalValue result;
    if (!std::isfinite(value) || value == 0.0)
        return result;
    // Scientific with 14 decimals gives exactly 15 significant digits, correctly rounded, as "%.14e"
    // does, without the cost of printf: d.dddddddddddddde+XXX
    char text[40];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific,
                                         significantDigits - 1);
    const char* p = text;
    if (*p == '-') {
        result.m_negative = true;
        ++p;
    }
    result.m_digits.reserve(significantDigits);
    for (; *p != 'e'; ++p) {
        if (*p != '.')
            result.m_digits.push_back(*p);
    }
    int exponent = 0;
    ++p;
    if (*p == '+')
        ++p;
    std::from_chars(p, end, exponent);
    // "d.ddd e X" is 0.dddd x 10^(X+1); e.g. 1.25e+01 gives digits "125", point 2, i.e. 12.5.
    result.m_pointPosition = exponent + 1;
    result.stripTrailingZeros();
    return result;
}

void DecimalValue::stripTrailingZeros()
{
    while (!m_digits.empty() && m_digits.back() == '0')
        m_digits.pop_back();
    std::size_t leading = 0;
    while (leading < m_digits.size() && m_digits[leading] == '0')
        ++leading;
    m_digits.erase(0, leading);
    // Each leading zero dropped moves the point one place left, so the value keeps its size.
    m_pointPosition -= int(leading);
    if (m_digits.empty()) {
        m_negative = false;
        m_pointPosition = 0;
    }
}

void DecimalValue::roundToDecimals(int decimals)
{
    // keep counts the digits that stay. For 1.005 (digits "1005", point 1) at two decimals, keep
    // is 3, and the dropped '5' rounds "100" up to "101", i.e. 1.01.
    const long keep = long(m_pointPosition) + decimals;
    if (keep >= long(m_digits.size()))
        return;
    // A negative keep means the first digit lies more than one place past the last kept decimal,
    // so the value rounds to zero; e.g. 0.0004 at two decimals has point -3 and keep -1.
    if (keep < 0) {
        m_digits.clear();
        stripTrailingZeros();
        return;
    }
    const bool roundUp = m_digits[std::size_t(keep)] >= '5';
    m_digits.resize(std::size_t(keep));
    if (roundUp) {
        long i = keep - 1;
        for (; i >= 0 && m_digits[std::size_t(i)] == '9'; --i)
            m_digits[std::size_t(i)] = '0';
        if (i >= 0) {
            ++m_digits[std::size_t(i)];
        } else {
            // A carry through all nines adds a new leading digit, e.g. 9.996 at two decimals:
            // "999" becomes "000", then "1000" with point 2, stripped to "1", which is 10.
            m_digits.insert(m_digits.begin(), '1');
            ++m_pointPosition;
        }
    }
    stripTrailingZeros();
}

std::string DecimalValue::integerDigits() const
{
    if (m_pointPosition <= 0)
        return {};
    std::string result = m_digits.substr(0, std::size_t(m_pointPosition));
    // Digits stripped as trailing zeros come back here, e.g. digits "12" with point 4 give "1200".
    result.resize(std::size_t(m_pointPosition), '0');
    return result;
}

std::string DecimalValue::fractionDigits(int decimals) const
{
    std::string result;
    for (int i = 0; i < decimals; ++i) {
        const long index = long(m_pointPosition) + i;
        // Places outside the digit string read as zeros, e.g. 0.05 (digits "5", point -1) at two
        // decimals gives "05".
        result.push_back(index >= 0 && index < long(m_digits.size()) ? m_digits[std::size_t(index)] : '0');
    }
    return result;
}

double DecimalValue::toDouble() const
{
    if (isZero())
        return 0.0;
    // "[-]0.<digits>e<point>", read back correctly rounded, as strtod would.
    char text[64];
    char* p = text;
    if (m_negative)
        *p++ = '-';
    *p++ = '0';
    *p++ = '.';
    for (char digit : m_digits)
        *p++ = digit;
    *p++ = 'e';
    // Written as "0.<digits>", the value's exponent is exactly m_pointPosition.
    p = std::to_chars(p, text + sizeof text, m_pointPosition).ptr;
    double result = 0;
    std::from_chars(text, p, result);
    return result;
}

} // namespace money

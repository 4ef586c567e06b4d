#include "platform/money/DecimalValue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace money {

DecimalValue DecimalValue::fromDouble(double value)
{
    DecimalValue result;
    if (!std::isfinite(value) || value == 0.0)
        return result;
    // "%.14e" gives exactly 15 significant digits, correctly rounded: d.dddddddddddddde+XXX
    char text[40];
    std::snprintf(text, sizeof text, "%.*e", significantDigits - 1, value);
    const char* p = text;
    if (*p == '-') {
        result.m_negative = true;
        ++p;
    }
    for (; *p != 'e'; ++p) {
        if (*p != '.')
            result.m_digits.push_back(*p);
    }
    result.m_pointPosition = std::atoi(p + 1) + 1;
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
    m_pointPosition -= int(leading);
    if (m_digits.empty()) {
        m_negative = false;
        m_pointPosition = 0;
    }
}

void DecimalValue::roundToDecimals(int decimals)
{
    const long keep = long(m_pointPosition) + decimals;
    if (keep >= long(m_digits.size()))
        return;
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
    result.resize(std::size_t(m_pointPosition), '0');
    return result;
}

std::string DecimalValue::fractionDigits(int decimals) const
{
    std::string result;
    for (int i = 0; i < decimals; ++i) {
        const long index = long(m_pointPosition) + i;
        result.push_back(index >= 0 && index < long(m_digits.size()) ? m_digits[std::size_t(index)] : '0');
    }
    return result;
}

double DecimalValue::toDouble() const
{
    if (isZero())
        return 0.0;
    char text[64];
    std::snprintf(text, sizeof text, "%s0.%se%d", m_negative ? "-" : "", m_digits.c_str(), m_pointPosition);
    return std::strtod(text, nullptr);
}

} // namespace money

#include "platform/money/Scaled.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace money {

namespace {

__extension__ typedef __int128 Int128;

// A double has 53 significant bits and 10,000 = 2^4 x 625 adds 10, so the product is exact in a
// long double of at least 63 bits: the rounding below sees the true value, not a rounded product.
static_assert(std::numeric_limits<long double>::digits >= 63);

[[noreturn]] void outOfRange()
{
    throw std::range_error("Amount out of range for fixed-point arithmetic");
}

qint64 checkedRaw(Int128 value)
{
    if (value > std::numeric_limits<qint64>::max() || value < std::numeric_limits<qint64>::min())
        outOfRange();
    return qint64(value);
}

} // namespace

bool Scaled::fits(double amount)
{
    const long double product = static_cast<long double>(amount) * scale;
    // 2^63 is exact in long double; anything at or beyond it (or NaN) does not fit.
    constexpr long double limit = 9223372036854775808.0L;
    return product > -limit && product < limit;
}

Scaled::Scaled(double amount)
{
    if (!fits(amount))
        outOfRange();
    m_raw = std::llrint(static_cast<long double>(amount) * scale); // to nearest, ties to even
}

double Scaled::cents() const
{
    qint64 hundredths = m_raw / 100;
    const qint64 rest = m_raw % 100;
    if (rest >= 50)
        ++hundredths;
    else if (rest <= -50)
        --hundredths;
    return double(hundredths) / 100.0;
}

Scaled& Scaled::operator+=(Scaled other)
{
    if (__builtin_add_overflow(m_raw, other.m_raw, &m_raw))
        outOfRange();
    return *this;
}

Scaled& Scaled::operator-=(Scaled other)
{
    if (__builtin_sub_overflow(m_raw, other.m_raw, &m_raw))
        outOfRange();
    return *this;
}

Scaled Scaled::operator-() const
{
    if (m_raw == std::numeric_limits<qint64>::min())
        outOfRange();
    return fromRaw(-m_raw);
}

Scaled operator*(Scaled a, Scaled b)
{
    const Int128 product = Int128(a.m_raw) * b.m_raw;
    Int128 quotient = product / Scaled::scale;
    const Int128 rest = product % Scaled::scale;
    const Int128 twice = (rest < 0 ? -rest : rest) * 2;
    if (twice > Scaled::scale || (twice == Scaled::scale && quotient % 2 != 0))
        quotient += product < 0 ? -1 : 1;
    return Scaled::fromRaw(checkedRaw(quotient));
}

} // namespace money

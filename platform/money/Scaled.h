// Scaled: the fixed-point form of running totals and balance changes, a 64-bit integer holding
// the amount x 10,000. Converting from a double rounds the exact product ties to even; sums and
// differences are then exact, so a long column of amounts adds up without drift.
// Overflow and non-finite input throw std::range_error rather than wrap.
#pragma once

#include <QtGlobal>

#include <compare>

namespace money {

class Scaled
{
public:
    static constexpr qint64 scale = 10000;

    constexpr Scaled() = default;
    explicit Scaled(double amount);
    // Whether the amount converts (a finite amount below 2^63 / 10,000, about 9.2 x 10^14, in size).
    static bool fits(double amount);
    static constexpr Scaled fromRaw(qint64 raw)
    {
        Scaled s;
        s.m_raw = raw;
        return s;
    }

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / double(scale); }
    // The amount rounded half away from zero to two decimals, as money::cents would round it.
    double cents() const;

    Scaled& operator+=(Scaled other);
    Scaled& operator-=(Scaled other);
    friend Scaled operator+(Scaled a, Scaled b) { return a += b; }
    friend Scaled operator-(Scaled a, Scaled b) { return a -= b; }
    Scaled operator-() const;
    // The product rounded ties to even at the fourth decimal.
    friend Scaled operator*(Scaled a, Scaled b);

    friend constexpr auto operator<=>(Scaled, Scaled) = default;
    friend constexpr bool operator==(Scaled, Scaled) = default;

private:
    qint64 m_raw = 0;
};

} // namespace money

// The decimal value of a double, taken to 15 significant digits, as the money rounding and the
// number formatter see it. Rounding works on these decimal digits, never on the binary fraction,
// so 1.005 rounds up to 1.01 as a user expects.
#pragma once

#include <string>

namespace money {

class DecimalValue
{
public:
    static constexpr int significantDigits = 15;

    // Non-finite values give an empty, zero value; callers that can meet them test first.
    static DecimalValue fromDouble(double value);

    bool isZero() const { return m_digits.empty(); }
    bool isNegative() const { return m_negative; }
    // Significant digits without leading or trailing zeros; the value is 0.digits x 10^pointPosition.
    const std::string& digits() const { return m_digits; }
    int pointPosition() const { return m_pointPosition; }

    // Rounds half away from zero to the given number of decimals (negative rounds to tens, hundreds...).
    void roundToDecimals(int decimals);

    // Digits before the point (no leading zeros, "" for a value below one).
    std::string integerDigits() const;
    // Exactly `decimals` digits after the point, zero-padded, the rest cut.
    std::string fractionDigits(int decimals) const;

    // The nearest double to the decimal value.
    double toDouble() const;

private:
    void stripTrailingZeros();

    bool m_negative = false;
    std::string m_digits;
    int m_pointPosition = 0;
};

} // namespace money

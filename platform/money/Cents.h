// Cents: the one rounding of an amount that is stored after a multiplication or a conversion.
// Two decimals, half away from zero, on the amount's decimal value (15 significant digits), so
// cents(1.005) == 1.01 and cents(1.25 * 10.02) == 12.53 although neither is exact in binary.
#pragma once

namespace money {

// Non-finite input comes back unchanged; callers refuse divisions by zero before they get here.
double cents(double amount);

} // namespace money

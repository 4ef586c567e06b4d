// Cents: the one rounding of an amount that is stored after a multiplication or a conversion.
// Two decimals, half away from zero, on the amount's decimal value (15 significant digits), so
// cents(1.005) == 1.01 and cents(1.25 * 10.02) == 12.53 although neither is exact in binary.
#pragma once

#include <QString>

#include <optional>

namespace money {

// Non-finite input comes back unchanged; callers refuse divisions by zero before they get here.
double cents(double amount);

// The amount in whole cents, rounded as cents() rounds it, while its decimal value holds the cents
// digit (below 10^13 in size); nothing for larger or non-finite amounts.
std::optional<long long> wholeCents(double amount);

// Whole cents as the money masks print them: "1234.56", "-0.05", with ',' between thousands when
// asked ("1,234.56"): the text formatFloat gives for "0.00" or "#,##0.00".
QString formatCents(long long cents, bool thousands);

} // namespace money

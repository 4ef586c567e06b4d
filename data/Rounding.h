// RoundToDecimals: the screens' rounding of a value to n decimals. Its own rule, kept as the
// documents were always computed with it: the fraction is scaled and rounded ties to even, so
// RoundToDecimals(2, 1.125) == 1.12. Stored amounts use money::cents instead (half away from zero).
#pragma once

// n below 0 rounds to whole numbers; above 9 (beyond the rule's 32-bit integer) the value is kept.
double RoundToDecimals(int n, double x);

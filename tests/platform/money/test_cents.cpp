#include "platform/money/Cents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The rounding table of Cents beside the other rounding rules lives with the data helpers' tests;
// these are the ends of its range.
TEST(Cents, KeepsLargeAndNonFiniteAmounts)
{
    EXPECT_EQ(money::cents(123456789012.345), 123456789012.35);
    EXPECT_EQ(money::cents(1e20), 1e20);
    EXPECT_EQ(money::cents(-1e300), -1e300);
    EXPECT_EQ(money::cents(0.004999), 0.0);
    EXPECT_FALSE(std::signbit(money::cents(-0.001)));
    EXPECT_TRUE(std::isnan(money::cents(std::nan(""))));
    EXPECT_EQ(money::cents(-std::numeric_limits<double>::infinity()), -std::numeric_limits<double>::infinity());
}

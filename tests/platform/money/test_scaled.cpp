/*
 * Tests Scaled, a fixed-point amount kept as a qint64 count of ten-thousandths (1.0 is raw 10000).
 * Conversion from a double rounds the exact binary value with ties to even. Sums and differences
 * stay exact, products round ties to even at the fourth decimal, and cents() rounds half away from
 * zero. Values or results outside the raw range throw std::range_error.
 */
#include "platform/money/Scaled.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using money::Scaled;

TEST(Scaled, ConvertsTheExactProductTiesToEven)
{
    struct Case { double amount; qint64 raw; };
    const Case cases[] = {
        {0.0, 0},
        {1.0, 10000},
        {-1.0, -10000},
        {1.00005, 10001},    // the double is 1.000050000000000105..., just above the tie
        {0.00015, 1},        // the double is 0.000149999..., just below it
        {0.03125, 312},      // 1/32: the product 312.5 is an exact tie, to the even neighbour
        {0.09375, 938},      // 937.5
        {-0.03125, -312},
        {123456789.1234, 1234567891234},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Scaled(c.amount).raw(), c.raw) << c.amount;
}

TEST(Scaled, SumsAreExactWhereDoublesDrift)
{
    Scaled total;
    double drifting = 0.0;
    // Scaled(0.1) is exactly raw 1000, so a thousand of them total raw 1000000, equal to
    // Scaled(100.0), while the double sum drifts away from 100.
    for (int i = 0; i < 1000; ++i) {
        total += Scaled(0.1);
        drifting += 0.1;
    }
    EXPECT_EQ(total, Scaled(100.0));
    EXPECT_NE(drifting, 100.0);
    EXPECT_EQ((Scaled(10.0) - Scaled(0.3) - Scaled(9.7)).raw(), 0);
    EXPECT_EQ(-Scaled(2.5), Scaled(-2.5));
    EXPECT_LT(Scaled(-0.0001), Scaled());
    EXPECT_GT(Scaled(1.0), Scaled(0.9999));
}

TEST(Scaled, ProductRoundsTiesToEvenAtTheFourthDecimal)
{
    // 1.25 × 10.02 is exactly 12.525, raw 125250, so no rounding happens.
    EXPECT_EQ((Scaled(1.25) * Scaled(10.02)).raw(), 125250);
    EXPECT_EQ((Scaled(0.0001) * Scaled(0.5)).raw(), 0);    // 0.00005: tie, to even 0
    EXPECT_EQ((Scaled(0.0003) * Scaled(0.5)).raw(), 2);    // 0.00015: tie, to even 2
    EXPECT_EQ((Scaled(-0.0003) * Scaled(0.5)).raw(), -2);
    EXPECT_EQ((Scaled(0.0003) * Scaled(0.6)).raw(), 2);    // 0.00018
    EXPECT_EQ((Scaled(-3.0) * Scaled(-4.0)), Scaled(12.0));
}

TEST(Scaled, CentsRoundHalfAwayFromZero)
{
    // The double 1.005 lies just below 1.005, but it converts to raw 10050, so cents sees an exact
    // half and rounds up to 1.01.
    EXPECT_EQ(Scaled(1.005).cents(), 1.01);
    EXPECT_EQ(Scaled(-0.125).cents(), -0.13);
    EXPECT_EQ(Scaled(2.3449).cents(), 2.34);
    EXPECT_EQ(Scaled(12.5).toDouble(), 12.5);
}

TEST(Scaled, RefusesWhatDoesNotFit)
{
    EXPECT_THROW(Scaled(std::nan("")), std::range_error);
    EXPECT_THROW(Scaled(std::numeric_limits<double>::infinity()), std::range_error);
    // 1e15 would need raw 1e19, above the qint64 maximum of about 9.22e18.
    EXPECT_THROW(Scaled(1e15), std::range_error);
    const Scaled largest = Scaled::fromRaw(std::numeric_limits<qint64>::max());
    EXPECT_THROW(largest + Scaled(0.0001), std::range_error);
    EXPECT_THROW(-largest - Scaled(0.0002), std::range_error);
    // The product 1e18 would need raw 1e22.
    EXPECT_THROW(Scaled(1e9) * Scaled(1e9), std::range_error);
    // -922337203685477.0 gives raw -9223372036854770000, inside the range; 922337203685477.6 would
    // need 9223372036854776000, above the maximum.
    EXPECT_TRUE(Scaled::fits(-922337203685477.0));
    EXPECT_FALSE(Scaled::fits(922337203685477.6));
    EXPECT_FALSE(Scaled::fits(std::nan("")));
}

/*
 * Tests cents, which rounds a double to two decimals, at the ends of its range and for NaN and
 * infinity; wholeCents, which gives the same rounding as a cent count or nothing when it does not
 * fit; and formatCents, which prints a cent count with or without thousand separators.
 */
#include "platform/money/Cents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

// The rounding table of Cents beside the other rounding rules lives with the data helpers' tests;
// these are the ends of its range.
TEST(Cents, KeepsLargeAndNonFiniteAmounts)
{
    EXPECT_EQ(money::cents(123456789012.345), 123456789012.35);
    EXPECT_EQ(money::cents(1e20), 1e20);
    EXPECT_EQ(money::cents(-1e300), -1e300);
    // An amount just under half a cent rounds to 0, and a tiny negative rounds to positive zero,
    // not -0.
    EXPECT_EQ(money::cents(0.004999), 0.0);
    EXPECT_FALSE(std::signbit(money::cents(-0.001)));
    EXPECT_TRUE(std::isnan(money::cents(std::nan(""))));
    EXPECT_EQ(money::cents(-std::numeric_limits<double>::infinity()), -std::numeric_limits<double>::infinity());
}

TEST(Cents, WholeCentsRoundLikeCents)
{
    // whole is empty where no cent count fits: 1e13 and beyond, -1e300, and NaN.
    const struct {
        double amount;
        std::optional<long long> whole;
    } cases[] = {
        {0.0, 0},        {-0.0, 0},       {1.005, 101},   {-1.005, -101},          {0.005, 1},
        {0.0049999, 0},  {0.0006, 0},     {2.675, 268},   {1.25 * 10.02, 1253},    {-123.4449, -12344},
        {9999999999999.99, 999999999999999}, {1e13, std::nullopt}, {-1e300, std::nullopt},
        {std::nan(""), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(money::wholeCents(c.amount), c.whole) << c.amount;
        if (c.whole) {
            // Each count divided by 100 must equal cents(), so both roundings agree; for example
            // 1.005 gives 101 and 1.01.
            EXPECT_EQ(double(*c.whole) / 100.0, money::cents(c.amount)) << c.amount;
        }
    }
}

TEST(Cents, FormatsWholeCents)
{
    const struct {
        long long cents;
        bool thousands;
        const char* text;
    } cases[] = {
        {0, true, "0.00"},          {5, false, "0.05"},           {-5, true, "-0.05"},
        {100, true, "1.00"},        {123456, true, "1,234.56"},   {123456, false, "1234.56"},
        {-100000000, true, "-1,000,000.00"}, {99999, true, "999.99"},
        {999999999999999, true, "9,999,999,999,999.99"},
        {std::numeric_limits<long long>::min(), false, "-92233720368547758.08"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(money::formatCents(c.cents, c.thousands).toStdString(), c.text) << c.cents;
}

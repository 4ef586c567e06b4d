#include "data/CodeIncrement.h"
#include "data/Rounding.h"
#include "platform/money/Cents.h"
#include "platform/money/Scaled.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(IncrementCode, NextCodeKeepsLettersAndPadding)
{
    struct Case { const char* code; int maxLength; const char* next; };
    const Case cases[] = {
        {"I000001", 15, "I000002"},
        {"AR00099", 15, "AR00100"},
        {"SR00009", 15, "SR00010"},
        {"A9B9", 15, "1A0B0"},              // the digits count as one number wherever they stand
        {"I999999", 15, "1I000000"},        // the carry goes in front of the whole code
        {"ABC", 15, "1ABC"},
        {"", 15, "1"},
        {"999", 3, "000"},                  // no room for the carry: dropped
        {"999", 4, "1000"},
        {"ABCDEFGHIJKLMN9", 15, "ABCDEFGHIJKLMN0"}, // the whole result must fit, not only its digits
        {"ABC", 3, "ABC"},
        {"99999999999999999999", 20, "00000000000000000000"},
        {"12345678901234567899", 20, "12345678901234567900"}, // beyond 64 bits: still exact
        {"INV-2024/0099", 20, "INV-2024/0100"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IncrementCode(c.code, c.maxLength, u'+'), QString::fromLatin1(c.next))
            << c.code << " max " << c.maxLength;
}

TEST(IncrementCode, OtherOperationsKeepTheNumber)
{
    EXPECT_EQ(IncrementCode("AR00099", 15, u'-'), "AR00099");
    EXPECT_EQ(IncrementCode("ABC", 15, u' '), "0ABC"); // no digits spell 0, written in front
}

TEST(NextFreeCode, StopsWhereTheRaiseCannotReachAFreeCode)
{
    const auto takenOnly = [](const QStringList& codes) { return [codes](const QString& code) { return codes.contains(code); }; };
    const auto everything = [](const QString&) { return true; };
    struct Case { const char* code; int maxLength; std::function<bool(const QString&)> taken; const char* next; };
    const Case cases[] = {
        {"A0009", 15, takenOnly({"A0010", "A0011"}), "A0012"},
        {"ABCDEFGHIJKLMNO", 15, everything, ""},   // nothing to raise
        {"ABC", 3, everything, ""},
        {"ABCDEFGHIJKLMN8", 15, takenOnly({"ABCDEFGHIJKLMN9"}), "ABCDEFGHIJKLMN0"},   // round past the top
        {"X7", 2, everything, ""},    // round to itself: all ten taken
        {"X9", 3, everything, ""},    // 1X0 to 9X9, then 0X0 to 9X9 again: the start is not on the round
        {"99999999999999999999", 20, takenOnly({"00000000000000000000"}), "00000000000000000001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextFreeCode(c.code, c.maxLength, c.taken), QString::fromLatin1(c.next)) << c.code << " max " << c.maxLength;
}

TEST(TrimBlanks, TrimsSpacesAtBothEndsOnly)
{
    EXPECT_EQ(TrimBlanks("  ONE HUNDRED  "), "ONE HUNDRED");
    EXPECT_EQ(TrimBlanks("   "), "");
    EXPECT_EQ(TrimBlanks(""), "");
    EXPECT_EQ(TrimBlanks("\tA B\t"), "\tA B\t");
}

// The three rounding rules side by side: Cents for stored amounts (half away from zero on the
// decimal value), the scaled form for totals (the exact binary value x 10,000, ties to even) and
// RoundToDecimals (its fraction scaled in binary, ties to even).
TEST(Rounding, TheThreeRulesSideBySide)
{
    struct Case { double x; double cents; qint64 scaledRaw; double roundTo2; };
    const Case cases[] = {
        {1.005, 1.01, 10050, 1.00},          // the double is 1.00499999999999989...
        {1.25 * 10.02, 12.53, 125250, 12.52}, // 12.524999999999999...
        {-0.125, -0.13, -1250, -0.12},
        {1.125, 1.13, 11250, 1.12},          // the exact tie 12.5 goes to the even 12
        {1.625, 1.63, 16250, 1.62},
        {1.375, 1.38, 13750, 1.38},
        {0.285, 0.29, 2850, 0.28},          // 0.28499999999999998...
        {2.675, 2.68, 26750, 2.67},
        {0.03125, 0.03, 312, 0.03},          // the product 312.5 is an exact tie
        {-2.5, -2.5, -25000, -2.5},
        {0.0, 0.0, 0, 0.0},
        {123456789.125, 123456789.13, 1234567891250, 123456789.12},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(money::cents(c.x), c.cents) << c.x;
        EXPECT_EQ(money::Scaled(c.x).raw(), c.scaledRaw) << c.x;
        EXPECT_DOUBLE_EQ(RoundToDecimals(2, c.x), c.roundTo2) << c.x;
    }
}

TEST(Rounding, RoundToDecimalsOtherPlaces)
{
    EXPECT_DOUBLE_EQ(RoundToDecimals(0, 2.5), 2.0);
    EXPECT_DOUBLE_EQ(RoundToDecimals(0, 3.5), 3.0); // the tie is on the fraction: round(0.5) is 0
    EXPECT_DOUBLE_EQ(RoundToDecimals(0, -3.5), -3.0);
    EXPECT_DOUBLE_EQ(RoundToDecimals(1, 3.75), 3.8);
    EXPECT_DOUBLE_EQ(RoundToDecimals(4, 1.23456), 1.2346);
    EXPECT_DOUBLE_EQ(RoundToDecimals(9, 0.1234567896), 0.12345679);
    EXPECT_DOUBLE_EQ(RoundToDecimals(-1, 12.6), 13.0); // no tens rounding: whole numbers, never NaN
    EXPECT_DOUBLE_EQ(RoundToDecimals(12, 0.1234567890123), 0.1234567890123);
}

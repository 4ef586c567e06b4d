/*
 * Checks the password cipher against a fixed cipher text and by round trips over random byte
 * strings, then the date helpers: month arithmetic that clamps to the last day of the target
 * month, leap years, month lengths, days left, and first and last days of months and years,
 * including those taken from today's date.
 */
#include "data/AdrockDates.h"
#include "data/DateHelpers.h"
#include "data/PasswordCipher.h"

#include <gtest/gtest.h>

#include <random>

namespace {
// Every cipher call below passes these same three parameters to both EncryptText and DecryptText.
constexpr quint16 startKey = 0x3F11;
constexpr quint16 multiplier = 52845;
constexpr quint16 addend = 22719;
} // namespace

TEST(PasswordCipher, KnownCipherTextWithAZeroByte)
{
    // The first plain byte equals the start key's high byte, so the first cipher byte is zero.
    const QByteArray plain("?abc\0\xff", 6);
    const QByteArray cipher = EncryptText(plain, startKey, multiplier, addend);
    EXPECT_EQ(cipher, QByteArray::fromHex("0081925f8403"));
    EXPECT_EQ(DecryptText(cipher, startKey, multiplier, addend), plain);
    // Empty input gives empty output.
    EXPECT_EQ(EncryptText("", startKey, multiplier, addend), "");
}

TEST(PasswordCipher, RoundTripsEveryLength)
{
    std::mt19937 random(7);
    for (int length = 1; length <= 255; ++length) {
        QByteArray plain(length, Qt::Uninitialized);
        // The generator is seeded, so each run tests the same bytes.
        for (char& c : plain)
            c = char(random());
        const QByteArray cipher = EncryptText(plain, startKey, multiplier, addend);
        ASSERT_EQ(cipher.size(), length);
        ASSERT_EQ(DecryptText(cipher, startKey, multiplier, addend), plain) << length;
        // Flipping one bit of the start key must not decrypt to the same text, for every length
        // including a single byte.
        ASSERT_NE(DecryptText(cipher, startKey ^ 0x0100, multiplier, addend), plain) << length;
    }
}

TEST(DateHelpers, AddMonthsStaysInsideTheMonth)
{
    struct Case { int months; QDate from; QDate to; };
    // Day 31 lands on 28 or 29 in February depending on the year; -13 months crosses a year
    // boundary, 2024-01-15 to 2022-12-15.
    const Case cases[] = {
        {1, {2023, 1, 31}, {2023, 2, 28}},
        {1, {2024, 1, 31}, {2024, 2, 29}},
        {-1, {2024, 3, 31}, {2024, 2, 29}},
        {-1, {2023, 3, 31}, {2023, 2, 28}},
        {-13, {2024, 1, 15}, {2022, 12, 15}},
        {12, {2024, 2, 29}, {2025, 2, 28}},
        {1, {2024, 12, 31}, {2025, 1, 31}},
        {-1, {2025, 1, 10}, {2024, 12, 10}},
        {-12, {2025, 1, 10}, {2024, 1, 10}},
        {25, {2023, 11, 30}, {2025, 12, 30}},
        {0, {2023, 2, 28}, {2023, 2, 28}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddMonthsTo(c.months, c.from), c.to) << c.months << " from " << c.from.toString(Qt::ISODate).toStdString();
}

TEST(DateHelpers, MonthLengthsAndDaysLeft)
{
    const TAdrockDates dates;
    EXPECT_TRUE(dates.IsLeapYear(2000));
    EXPECT_FALSE(dates.IsLeapYear(1900));
    EXPECT_TRUE(dates.IsLeapYear(2024));
    EXPECT_FALSE(dates.IsLeapYear(2023));
    EXPECT_EQ(DaysInMonthOfDate({2000, 2, 10}), 29);
    EXPECT_EQ(DaysInMonthOfDate({1900, 2, 10}), 28);
    EXPECT_EQ(DaysInMonthOfDate({2023, 12, 1}), 31);
    EXPECT_EQ(DaysInMonthOfDate({2023, 4, 1}), 30);
    // Days after the given one in its month: 2023-02-01 leaves 28 - 1 = 27, the last day leaves 0.
    EXPECT_EQ(DaysLeftInMonthOf({2024, 5, 31}), 0);
    EXPECT_EQ(DaysLeftInMonthOf({2023, 2, 1}), 27);
    EXPECT_EQ(DaysLeftInMonthOf({2024, 12, 30}), 1);
    EXPECT_EQ(GetDay({2024, 2, 29}), 29);
}

TEST(DateHelpers, FirstAndLastDays)
{
    const TAdrockDates dates;
    for (int month = 1; month <= 12; ++month) {
        const QDate date(2024, month, 15);
        EXPECT_EQ(dates.LastDayOfYear(date), QDate(2024, 12, 31));
        EXPECT_EQ(dates.FirstDayOfYear(date), QDate(2024, 1, 1));
        EXPECT_EQ(dates.FirstDayOfMonth(date), QDate(2024, month, 1));
        // Whatever the month, the day after its last day is the 1st.
        EXPECT_EQ(dates.LastDayOfMonth(date).addDays(1).day(), 1);
    }
    EXPECT_EQ(dates.LastDayOfMonth({2023, 2, 3}), QDate(2023, 2, 28));
    const QDate today = QDate::currentDate();
    // These helpers read today's date, so they are checked against QDate::currentDate.
    EXPECT_EQ(FirstDayOfThisMonth(), QDate(today.year(), today.month(), 1));
    EXPECT_EQ(LastDayOfThisMonth().month(), today.month());
    EXPECT_EQ(LastDayOfThisMonth().addDays(1).day(), 1);
    EXPECT_EQ(FirstDayOfThisYear(), QDate(today.year(), 1, 1));
    EXPECT_EQ(LastDayOfThisYear(), QDate(today.year(), 12, 31));
}

/*
 * Checks AmountInEnglishWords and AmountInChineseWords, which write an amount of dollars and cents
 * out in words. The English form spells the dollars, then the cents when there are any, and ends
 * with ONLY; an amount under one dollar says "no" for the dollars. The Chinese form writes each
 * digit with its unit, separated by spaces, and ends with 正. Both throw range_error for amounts
 * that round to one billion or more, and invalid_argument for negative amounts or NaN.
 */
#include "data/AmountInWords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

TEST(AmountInWords, English)
{
    struct Case { double amount; const char* words; };
    // Amounts are rounded to whole cents first: -0.001 reads as zero, and 1.005 gives one cent
    // although its double lies just below 1.005. AND is written only inside the last group of
    // three digits (110 and the final group of 999999999.99), not in the thousands or millions,
    // and two spaces always follow DOLLARS.
    const Case cases[] = {
        {1234.56, "ONE THOUSAND TWO HUNDRED AND THIRTY FOUR DOLLARS  AND FIFTY SIX CENTS ONLY"},
        {120000, "ONE HUNDRED TWENTY THOUSAND DOLLARS  ONLY"},
        {1, "ONE DOLLARS  ONLY"},
        {0.5, "no DOLLARS  AND FIFTY CENTS ONLY"},
        {1010, "ONE THOUSAND TEN DOLLARS  ONLY"},
        {110, "ONE HUNDRED AND TEN DOLLARS  ONLY"},
        {20, "TWENTY DOLLARS  ONLY"},
        {0, "no DOLLARS  ONLY"},
        {-0.001, "no DOLLARS  ONLY"},
        {0.15, "no DOLLARS  AND FIFTEEN CENTS ONLY"},
        {0.01, "no DOLLARS  AND ONE CENTS ONLY"},
        {1000001, "ONE MILLION ONE DOLLARS  ONLY"},
        {100000000, "ONE HUNDRED MILLION DOLLARS  ONLY"},
        {999999999.99, "NINE HUNDRED NINETY NINE MILLION NINE HUNDRED NINETY NINE THOUSAND NINE HUNDRED "
                       "AND NINETY NINE DOLLARS  AND NINETY NINE CENTS ONLY"},
        {1.005, "ONE DOLLARS  AND ONE CENTS ONLY"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AmountInEnglishWords(c.amount), QString::fromLatin1(c.words)) << c.amount;
}

TEST(AmountInWords, Chinese)
{
    struct Case { double amount; const char* words; };
    // A run of zero digits between non-zero ones is written as a single 零 (1005), trailing zeros
    // are left out, and ten on its own is 拾 without 壹 (10, 15.5, 100000). With no whole dollars,
    // the words start at the first non-zero unit (0.5 gives 伍 角), while 0.05 starts with 零; zero
    // and amounts that round to zero give only 零正.
    const Case cases[] = {
        {1234.56, "壹 千 貳 百 參 拾 肆 元 伍 角 陸 分正"},
        {1005, "壹 千 零 伍 元正"},
        {15.5, "拾 伍 元 伍 角正"},
        {0.05, "零 伍 分正"},
        {100000, "拾 萬 元正"},
        {0, "零正"},
        {0.001, "零正"},
        {101, "壹 百 零 壹 元正"},
        {10, "拾 元正"},
        {0.5, "伍 角正"},
        {100000000, "壹 億 元正"},
        {100000005, "壹 億 零 伍 元正"},
        {100010000, "壹 億 零 壹 萬 元正"},
        {100001000, "壹 億 零 壹 千 元正"},
        {100000001, "壹 億 零 壹 元正"},
        {100010000.50, "壹 億 零 壹 萬 元 伍 角正"},
        {300009000.09, "參 億 零 玖 千 元 零 玖 分正"},
        {100000000.50, "壹 億 元 伍 角正"},
        {100000000.05, "壹 億 元 零 伍 分正"},
        {999999999.99, "玖 億 玖 千 玖 百 玖 拾 玖 萬 玖 千 玖 百 玖 拾 玖 元 玖 角 玖 分正"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AmountInChineseWords(c.amount), QString::fromUtf8(c.words)) << c.amount;
}

// Every pattern of zero and non-zero digits over the eleven positions: with the hundred millions
// written and the ten-thousands group all zero, the gap below 億 must show as 零, and no 萬 is written.
TEST(AmountInWords, ChineseMarksAnEmptyTenThousandsGroup)
{
    const QString nonZeroDigits = QStringLiteral("壹貳參肆伍陸柒捌玖");
    // Bit 10 stands for the hundred millions digit and bits 6 to 9 for the ten millions down to
    // the ten thousands, counting positions from the cents at bit 0, so only patterns with bit 10
    // set and bits 6 to 9 clear are checked.
    for (int pattern = 0; pattern < (1 << 11); ++pattern) {
        const bool hundredMillions = pattern & (1 << 10);
        const bool emptyTenThousands = (pattern & (0xF << 6)) == 0;
        if (!hundredMillions || !emptyTenThousands)
            continue;
        qint64 cents = 0;
        for (int position = 10; position >= 0; --position)
            cents = cents * 10 + ((pattern >> position) & 1 ? 1 + position % 9 : 0);
        // Spaces are removed so the character straight after 億 is the next symbol written.
        const QString words = AmountInChineseWords(double(cents) / 100).remove(u' ');
        const qsizetype after = words.indexOf(u'億') + 1;
        ASSERT_GT(after, 0) << cents;
        // After 億 may come 零, a unit or the ending, but never a digit, which would hide the gap of
        // the empty group.
        EXPECT_FALSE(nonZeroDigits.contains(words[after])) << cents << " " << qPrintable(words);
        EXPECT_FALSE(words.contains(u'萬')) << cents << " " << qPrintable(words);
    }
}

TEST(AmountInWords, RefusesWhatCannotBeWritten)
{
    for (auto words : {&AmountInEnglishWords, &AmountInChineseWords}) {
        // 999999999.995 rounds up to 1,000,000,000.00, so it is refused like the round billion,
        // and the message is the same for both functions.
        for (double amount : {1000000000.0, 999999999.995, 1e20}) {
            try {
                words(amount);
                ADD_FAILURE() << amount << " gave words";
            } catch (const std::range_error& e) {
                EXPECT_STREQ(e.what(), "Can't express more than 999,999,999 in words");
            }
        }
        EXPECT_THROW(words(-1.0), std::invalid_argument);
        EXPECT_THROW(words(-0.01), std::invalid_argument);
        EXPECT_THROW(words(std::nan("")), std::invalid_argument);
    }
}

#include "data/AmountInWords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

TEST(AmountInWords, English)
{
    struct Case { double amount; const char* words; };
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
        {999999999.99, "玖 億 玖 千 玖 百 玖 拾 玖 萬 玖 千 玖 百 玖 拾 玖 元 玖 角 玖 分正"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AmountInChineseWords(c.amount), QString::fromUtf8(c.words)) << c.amount;
}

TEST(AmountInWords, RefusesWhatCannotBeWritten)
{
    for (auto words : {&AmountInEnglishWords, &AmountInChineseWords}) {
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

#include "platform/money/FormatFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

using money::formatFloat;
using money::parseFloat;

namespace {

struct FormatCase
{
    const char* pattern;
    double value;
    const char* expected;
};

const FormatCase formatCases[] = {
    {"#,##0.00;(#,##0.00)", 1234.5, "1,234.50"},
    {"#,##0.00;(#,##0.00)", -1234.5, "(1,234.50)"},
    {"#,##0.00;(#,##0.00)", 0.0, "0.00"},
    {"#,##0.00;(#,##0.00)", -0.0, "0.00"},
    {"#,##0.00;(#,##0.00)", -0.004, "0.00"},         // rounds to nothing: no brackets
    {"#,##0.00;(#,##0.00)", 1234567.891, "1,234,567.89"},
    {"#,0.00;(#,0.00)", 1234.567, "1,234.57"},
    {"#,0.00;(#,0.00)", -0.5, "(0.50)"},
    {"#,0.00;(#,0.00)", 999.995, "1,000.00"},
    {"$#,0.00;($#,0.00)", 1234.0, "$1,234.00"},
    {"$#,0.00;($#,0.00)", -5.0, "($5.00)"},
    {"###,##0.00", 1234567.125, "1,234,567.13"},     // half away from zero
    {"###,##0.00", -5.0, "-5.00"},                   // no negative section: a sign in front
    {"###,##0.00", 123456789.0, "123,456,789.00"},
    {"#,0.0000", 1.23456, "1.2346"},
    {"#,0.0000", 1234.5, "1,234.5000"},
    {"#0.00", 1.005, "1.01"},                        // on the decimal value, as cents do
    {"#0.00", 1.25 * 10.02, "12.53"},
    {"#0.00", -2.5, "-2.50"},
    {"###0.00%", 12.5, "12.50%"},                    // a literal percent: not multiplied
    {"0.00 %", 0.5, "0.50 %"},
    {"#,0;-#,0", 1234.5, "1,235"},
    {"#,0;-#,0", -1234.5, "-1,235"},
    {"#,0;-#,0", -0.4, "0"},
    {"#,0;-#,0", 1000000.0, "1,000,000"},
    {"#,0.00;-#,0.00", -1234.5, "-1,234.50"},
    {"0", 2.5, "3"},
    {"0", -2.5, "-3"},
    {"#.##", 0.5, ".5"},
    {"#.##", 5.0, "5"},                              // no decimals to show: no point
    {"00000", 42.0, "00042"},
    {"00-00", 1234.0, "12-34"},
    {"#,##0", 5.0, "5"},
    {"'Total: '#,0.00", 5.0, "Total: 5.00"},
    {"\"a;b\"0", 7.0, "a;b7"},                       // ';' inside quotes is no section break
    {"0.00\u5143", 5.0, "5.00\u5143"},
    {"#,0.00;(#,0.00);-", 0.0, "-"},                 // a zero section of literals only
    {"#,0.00;(#,0.00);Nil", -0.001, "Nil"},
    {"", 1234.5, "1234.5"},                          // the general format
    {"", 0.0, "0"},
    {"", -0.25, "-0.25"},
    {"", 1e20, "1E20"},
    {"", 1.5e-7, "1.5E-7"},
    {"#,##0.00", 1e17, "100,000,000,000,000,000.00"},
    {"#,##0.00", 1e20, "1E20"},                      // past 18 integer digits: general format
    {"#,##0.00;(#,##0.00)", -1e20, "-1E20"},
    // Malformed masks, as a hand-edited settings file may hold them.
    {"'unterminated 0", 5.0, "unterminated 0"},
    {"0.0.0", 1.25, "1.25"},
    {";;;;", 5.0, "5"},
    {";(0.00)", -0.001, "0"},
    {"%", 5.0, "%"},
    {".00", 12.5, "12.50"},
    {"", std::numeric_limits<double>::quiet_NaN(), "NAN"},
    {"#,##0.00", -std::numeric_limits<double>::infinity(), "-INF"},
};

} // namespace

// Forward, then backward: masks read before are looked up again in another order among more masks than
// are kept read.
TEST(FormatFloat, MasksOfLayoutsAndSettings)
{
    const auto check = [](const FormatCase& c) {
        EXPECT_EQ(formatFloat(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
            << "mask \"" << c.pattern << "\" value " << c.value;
    };
    for (const FormatCase& c : formatCases)
        check(c);
    for (auto it = std::rbegin(formatCases); it != std::rend(formatCases); ++it)
        check(*it);
}

// The money masks print from whole cents; an empty quoted literal sends the same mask the long way,
// which must give the same text.
TEST(FormatFloat, MoneyMasksPrintAsTheGeneralPathDoes)
{
    std::vector<double> values = {0.0, -0.0, 0.004, -0.004, 0.005, -0.005, 1.005, -1.005, 2.675, 0.125,
                                  999.995, -999.995, 1234567.891, 9999999999999.99, -9999999999999.995,
                                  1e13, -1e13, 123456789012345678.0, 1e-300, 12.5 * 3.1};
    std::mt19937_64 random(21);
    for (int i = 0; i < 2000; ++i) {
        const double magnitude = std::pow(10.0, double(random() % 16) - 3);
        values.push_back((double(random() % 2000001) - 1000000.0) / 1000000.0 * magnitude);
        values.push_back(double(std::int64_t(random() % 200000001) - 100000000) / 1000.0);   // whole thousandths
    }
    for (const char* mask : {"#,##0.00", "0.00", "#0.00", ",0.00", "#,##0.00;;'nil'", "#,0.00;(#,0.00)", "$ #,##0.00 CR",
                             "-0.00;+0.00", "#,##0.00%"})
        for (double v : values) {
            const QString fast = QString::fromLatin1(mask);
            QString slow = fast;
            for (qsizetype at = fast.lastIndexOf(QStringLiteral(".00")); at >= 0; at = fast.lastIndexOf(QStringLiteral(".00"), at - 1))
                slow.insert(at + 3, QStringLiteral("''"));
            EXPECT_EQ(formatFloat(v, fast).toStdString(), formatFloat(v, slow).toStdString()) << mask << " " << v;
        }
    EXPECT_EQ(formatFloat(-1234.565, QStringLiteral("#,##0.00")), QStringLiteral("-1,234.57"));
    EXPECT_EQ(formatFloat(-0.004, QStringLiteral("#,##0.00;;'nil'")), QStringLiteral("nil"));
    EXPECT_EQ(formatFloat(0, QStringLiteral("#,##0.00")), QStringLiteral("0.00"));
    EXPECT_EQ(formatFloat(-1234.5, QStringLiteral("#,0.00;(#,0.00)")), QStringLiteral("(1,234.50)"));
}

TEST(FormatFloat, AnOverlongMaskGivesBoundedOutput)
{
    const QString mask = QString(u'0').repeated(5000) + u'.' + QString(u'#').repeated(5000);
    const QString text = formatFloat(1.5, mask);
    EXPECT_LE(text.size(), 300);
    EXPECT_TRUE(text.endsWith(u'2')) << text.toStdString(); // the cut mask keeps no decimals
    EXPECT_LE(formatFloat(-1.5, QString(u'x').repeated(100000)).size(), 300);
}

TEST(ParseFloat, ReadsTypedAmounts)
{
    struct Case { const char* text; std::optional<double> value; };
    const Case cases[] = {
        {"12.5", 12.5},   {" 1,234.50 ", 1234.5}, {"(2.00)", -2.0}, {"-3", -3.0},
        {"+.5", 0.5},     {"5.", 5.0},            {"( 1,000 )", -1000.0},
        {"", std::nullopt}, {"  ", std::nullopt}, {"abc", std::nullopt}, {"1.2.3", std::nullopt},
        {"-", std::nullopt}, {"()", std::nullopt}, {"1e5", std::nullopt}, {"1 2", std::nullopt},
        // Separators only between groups of three: a comma typed for a decimal point is no number.
        {"1,234,567", 1234567.0}, {"000,005", 5.0}, {"1,5", std::nullopt}, {"1,2,3", std::nullopt},
        {"12,34", std::nullopt}, {"1234,567", std::nullopt}, {",123", std::nullopt}, {"1,", std::nullopt},
        {"1,000,00", std::nullopt}, {"1.234,5", std::nullopt},
        // Brackets are the sign: with another sign inside or before them the text is a slip.
        // What a Chinese input method types in full-width mode.
        {"\uFF11\uFF12", 12.0}, {"\uFF08\uFF11\uFF0C\uFF12\uFF13\uFF14\uFF0E\uFF15\uFF09", -1234.5},
        {"(-5)", std::nullopt}, {"(+5)", std::nullopt}, {"-(5)", std::nullopt}, {"( -5 )", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseFloat(QString::fromUtf8(c.text)), c.value) << '"' << c.text << '"';
    EXPECT_EQ(parseFloat(formatFloat(-1234567.89, "#,##0.00;(#,##0.00)")), -1234567.89);
}

TEST(ParseFloat, ReadsBackWhatTheProgramsMasksPrint)
{
    const char* masks[] = {"#,0.00;(#,0.00)", "#,##0.00;(#,##0.00)", "###,##0.00", "###,###,##0.0000", "#,0.##",
                           "#,0.00",          "#0.00",               "0",          "0000",             "#,000000"};
    const double values[] = {0.0, 0.5, 1.0, 12.345, 999.995, 1234.5, 1000000.25, 123456789.125, 9.99e14, 1e17};
    for (const char* mask : masks)
        for (double magnitude : values)
            for (double value : {magnitude, -magnitude}) {
                const QString text = formatFloat(value, QString::fromLatin1(mask));
                const auto back = parseFloat(text);
                ASSERT_TRUE(back.has_value()) << "mask \"" << mask << "\" prints " << text.toStdString();
                EXPECT_EQ(formatFloat(*back, QString::fromLatin1(mask)), text) << "mask \"" << mask << '"';
            }
}

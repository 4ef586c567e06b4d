/*
 * Both public functions first pass the amount through twoDecimals, which rounds it to "D.CC" text
 * and refuses non-finite, negative and too-large values. The English path splits that text into
 * dollars and cents and writes the dollars as three-digit groups with scale words. The Chinese
 * path pairs each digit with a position character, then folds zero runs and drops redundant
 * characters in a fixed order of steps.
 */
#include "data/AmountInWords.h"

#include "data/CodeIncrement.h"
#include "platform/money/FormatFloat.h"

#include <cmath>
#include <stdexcept>

namespace {

const char* const tooLarge = "Can't express more than 999,999,999 in words";
constexpr qint64 largestDollars = 999999999;

// The amount as "D.CC"; refuses what the words cannot express.
QString twoDecimals(double amount)
{
    if (!std::isfinite(amount))
        throw std::invalid_argument("Can't express an amount that is not a number in words");
    // The limit is checked on the rounded text, so an amount that rounds up past 999,999,999 is
    // refused as well.
    const QString text = money::formatFloat(amount, QStringLiteral("0.00"));
    if (text.startsWith(u'-'))
        throw std::invalid_argument("Can't express a negative amount in words");
    bool ok = false;
    const qint64 dollars = text.section(u'.', 0, 0).toLongLong(&ok);
    if (!ok || dollars > largestDollars)
        throw std::range_error(tooLarge);
    return text;
}

QString DigitWord(int digit)
{
    // Index 0 is empty so a zero digit adds no word; the digit must be 0 to 9.
    static const char* const words[] = {"", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
    return QString::fromLatin1(words[digit]);
}

QString HundredsInWords(int amount, bool withAnd)
{
    static const char* const teens[] = {"ELEVEN", "TWELVE", "THIRTEEN", "FOURTEEN", "FIFTEEN",
                                        "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
    static const char* const tens[] = {"TWENTY ", "THIRTY ", "FORTY ", "FIFTY ", "SIXTY ",
                                       "SEVENTY ", "EIGHTY ", "NINETY "};
    QString words;
    const int belowHundred = amount % 100;
    // Exactly 10 is not a teen: it goes through the other branch with a tens digit of 1.
    if (belowHundred >= 11 && belowHundred <= 19) {
        words = QString::fromLatin1(teens[belowHundred - 11]);
    } else {
        if (amount % 10 > 0)
            words = DigitWord(amount % 10);
        const int tensDigit = belowHundred / 10;
        if (tensDigit == 1)
            words = QStringLiteral("TEN");
        else if (tensDigit >= 2)
            words.prepend(QString::fromLatin1(tens[tensDigit - 2]));
        // Trimming drops the tens word's trailing blank when the ones digit is zero: 20 gives
        // TWENTY.
        words = TrimBlanks(words);
    }
    const int hundreds = amount / 100 % 10;
    // AND comes only in the lowest group and only between hundreds and a lower part: 234 gives TWO
    // HUNDRED AND THIRTY FOUR, 200 gives TWO HUNDRED.
    if (!words.isEmpty() && withAnd && hundreds >= 1)
        words.prepend(QStringLiteral("AND "));
    if (hundreds >= 1)
        words = DigitWord(hundreds) + QStringLiteral(" HUNDRED ") + words;
    return TrimBlanks(words);
}

QString NumberInWords(qint64 number)
{
    if (number > largestDollars)
        throw std::range_error(tooLarge);
    static const char* const scales[] = {"", " THOUSAND", " MILLION"};
    QString words;
    // Groups of three are taken from the right, each prepended with its scale, zero groups
    // skipped: 1,002,034 gives ONE MILLION TWO THOUSAND THIRTY FOUR, and 0 gives an empty string.
    for (int group = 0; group < 3; ++group, number /= 1000) {
        const int value = int(number % 1000);
        if (value == 0)
            continue;
        if (!words.isEmpty() && group != 0)
            words.prepend(u' ');
        words.prepend(QString::fromLatin1(scales[group]));
        words = TrimBlanks(HundredsInWords(value, group == 0) + words);
    }
    return words;
}

QString DollarsAndCentsInWords(qint64 dollars, int cents)
{
    // Zero dollars are spelled no because NumberInWords returns nothing for 0: 0.50 gives no
    // DOLLARS  AND FIFTY CENTS ONLY.
    QString words = dollars == 0 ? QStringLiteral("no") : NumberInWords(dollars);
    words += QStringLiteral(" DOLLARS ");
    if (cents != 0)
        words += QStringLiteral(" AND ") + HundredsInWords(cents, false) + QStringLiteral(" CENTS ONLY");
    else
        words += QStringLiteral(" ONLY");
    return words;
}

} // namespace

QString AmountInEnglishWords(double amount)
{
    const QString text = twoDecimals(amount);
    // The cents are the two digits after the point, so 0.05 gives 5 and FIVE CENTS.
    return DollarsAndCentsInWords(text.section(u'.', 0, 0).toLongLong(), text.section(u'.', 1).toInt());
}

QString AmountInChineseWords(double amount)
{
    static const QString digitChars = QStringLiteral("零壹貳參肆伍陸柒捌玖");
    // From the hundredths up to the hundred millions.
    static const QString positionChars = QStringLiteral("分角元拾百千萬拾百千億");
    const QChar zero = digitChars[0];

    QString digits = twoDecimals(amount).remove(u'.');
    if (digits.size() > positionChars.size())
        throw std::range_error(tooLarge);
    if (digits.count(u'0') == digits.size())
        return QStringLiteral("零正");

    QString words;
    // Each digit is followed by its position's character: 1234.56 gives 壹千貳百參拾肆元伍角陸分 before
    // folding.
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const qsizetype position = digits.size() - 1 - i;
        words += digitChars[digits[i].unicode() - u'0'];
        words += positionChars[position];
    }

    // Zero folding: a 零 swallows the 千, 百, 拾, 角, 分 and further 零 that follow it.
    static const QString swallowed = QStringLiteral("千百拾零角分");
    // The index stays put after a removal so one 零 can swallow a whole run: 1000.00 becomes 壹千零元零.
    for (qsizetype p = 0; p + 1 < words.size();) {
        if (words[p] == zero && swallowed.contains(words[p + 1]))
            words.remove(p + 1, 1);
        else
            ++p;
    }

    // With the hundred millions written and the four ten-thousands digits all zero, no 萬 is
    // written, but its 零 still marks the gap before a lower digit: 100,001,000 is 壹億零壹千元,
    // never 壹億壹千元 (which reads as 110,000,000). A 零 that follows already marks it, and
    // 100,000,000 loses that one with the 零元 below.
    const bool emptyTenThousands = digits.size() == positionChars.size() && digits.mid(1, 4) == u"0000";
    const qsizetype tenThousands = words.indexOf(QStringLiteral("零萬"));
    if (tenThousands >= 0 && emptyTenThousands) {
        words.remove(tenThousands + 1, 1);
        if (words.mid(tenThousands, 2) == QString(2, zero))
            words.remove(tenThousands, 1);
    } else if (tenThousands >= 0) {
        // Below the hundred millions the 零 before 萬 goes: 100,000.00 folds to 壹拾零萬零元零, becomes
        // 壹拾萬零元零 here and ends as 拾萬元.
        words.remove(tenThousands, 1);
    }
    // 0.50 starts as 零元伍角零分 and folds to 零元伍角零; these steps strip the 零, the leading 元 and the
    // final 零, leaving 伍角.
    const qsizetype units = words.indexOf(QStringLiteral("零元"));
    if (units >= 0)
        words.remove(units, 1);
    if (words.startsWith(u'元'))
        words.remove(0, 1);
    if (words.endsWith(zero))
        words.chop(1);
    // A leading ten is written without its one: 15.00 gives 拾伍元.
    if (words.startsWith(QStringLiteral("壹拾")))
        words.remove(0, 1);

    QString spaced;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (i > 0)
            spaced += u' ';
        spaced += words[i];
    }
    return spaced + u'正';
}

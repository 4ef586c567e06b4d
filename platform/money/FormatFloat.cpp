#include "platform/money/FormatFloat.h"

#include "platform/money/Cents.h"
#include "platform/money/DecimalValue.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace money {

namespace {

// Masks come from layouts and the settings file; longer ones are cut so the output stays bounded.
constexpr int maxPatternLength = 255;
// Beyond 18 integer digits a mask's layout makes no sense; such values print in the general format.
constexpr int maxFixedIntegerDigits = 18;

QString generalText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    const DecimalValue decimal = DecimalValue::fromDouble(value);
    if (decimal.isZero())
        return QStringLiteral("0");
    const std::string& digits = decimal.digits();
    const int point = decimal.pointPosition();
    std::string text = decimal.isNegative() ? "-" : "";
    if (point > DecimalValue::significantDigits || point < -4) {
        text += digits.substr(0, 1);
        if (digits.size() > 1)
            text += "." + digits.substr(1);
        text += "E" + std::to_string(point - 1);
    } else {
        const std::string integer = decimal.integerDigits();
        text += integer.empty() ? "0" : integer;
        const int decimals = int(digits.size()) - point;
        if (decimals > 0)
            text += "." + decimal.fractionDigits(decimals);
    }
    return QString::fromStdString(text);
}

// Splits at ';' outside quotes; at most three sections count.
QStringList splitSections(const QString& pattern)
{
    QStringList sections{QString()};
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            if (sections.size() == 3)
                break;
            sections.append(QString());
            continue;
        }
        sections.last().append(c);
    }
    return sections;
}

// Walks a section's characters, telling apart those inside quotes (the quotes themselves dropped).
template <typename Visit>
void forEachMaskChar(const QString& section, Visit visit)
{
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                visit(c, true);
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else {
            visit(c, false);
        }
    }
}

struct Layout
{
    int integerPlaceholders = 0;
    int minIntegerDigits = 0;
    int decimals = 0;
    int minDecimals = 0;
    bool thousands = false;
    bool hasPlaceholders() const { return integerPlaceholders > 0 || decimals > 0; }
};

Layout scan(const QString& section)
{
    Layout layout;
    bool afterPoint = false;
    int firstZero = -1;
    forEachMaskChar(section, [&](QChar c, bool quoted) {
        if (quoted)
            return;
        if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++layout.decimals;
                if (c == u'0')
                    layout.minDecimals = layout.decimals;
            } else {
                if (c == u'0' && firstZero < 0)
                    firstZero = layout.integerPlaceholders;
                ++layout.integerPlaceholders;
            }
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            layout.thousands = true;
        }
    });
    if (firstZero >= 0)
        layout.minIntegerDigits = layout.integerPlaceholders - firstZero;
    return layout;
}

// The integer digits with their separators, from the position (counted from the right) `from`
// down to `to`, both inclusive.
void appendIntegerDigits(QString& out, const std::string& digits, int from, int to, bool thousands)
{
    const int length = int(digits.size());
    for (int position = std::min(from, length - 1); position >= to; --position) {
        out.append(QChar::fromLatin1(digits[std::size_t(length - 1 - position)]));
        if (thousands && position > 0 && position % 3 == 0)
            out.append(u',');
    }
}

QString render(const QString& section, const Layout& layout, const DecimalValue& value)
{
    std::string integer = value.integerDigits();
    if (int(integer.size()) < layout.minIntegerDigits)
        integer.insert(0, std::size_t(layout.minIntegerDigits) - integer.size(), '0');
    std::string fraction = value.fractionDigits(layout.decimals);
    while (int(fraction.size()) > layout.minDecimals && fraction.back() == '0')
        fraction.pop_back();
    const int integerCount = int(integer.size());

    QString out;
    bool afterPoint = false;
    int integerIndex = 0;
    int fractionIndex = 0;
    // A mask without integer placeholders still shows the integer digits, where the point stands.
    auto writePoint = [&] {
        if (layout.integerPlaceholders == 0 && layout.hasPlaceholders())
            appendIntegerDigits(out, integer, integerCount - 1, 0, layout.thousands);
        if (!fraction.empty())
            out.append(u'.');
    };
    forEachMaskChar(section, [&](QChar c, bool quoted) {
        if (quoted) {
            out.append(c);
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                if (fractionIndex < int(fraction.size()))
                    out.append(QChar::fromLatin1(fraction[std::size_t(fractionIndex)]));
                ++fractionIndex;
            } else {
                // The first placeholder also takes every digit the mask has no room for.
                const int position = layout.integerPlaceholders - 1 - integerIndex;
                const int from = integerIndex == 0 ? integerCount - 1 : position;
                appendIntegerDigits(out, integer, from, position, layout.thousands);
                ++integerIndex;
            }
        } else if (c == u'.') {
            if (!afterPoint) {
                afterPoint = true;
                writePoint();
            }
        } else if (c != u',') {
            out.append(c);
        }
    });
    return out;
}

// "0.00", "#,##0.00", "(#,##0.00)" and their like: '#' and ',' before "0.00", with literal characters
// (no placeholder, point, separator or quote) before and after. `core` is where the number stands.
bool isCentsSection(const QString& section, bool& thousands, qsizetype& coreStart, qsizetype& coreEnd)
{
    const auto special = [](QChar c) {
        return c == u'0' || c == u'#' || c == u'.' || c == u',' || c == u'\'' || c == u'"';
    };
    const qsizetype n = section.size();
    coreStart = 0;
    while (coreStart < n && !special(section[coreStart]))
        ++coreStart;
    const qsizetype point = section.indexOf(u'.', coreStart);
    if (point < 1 || point + 3 > n || section[point - 1] != u'0' || section[point + 1] != u'0' || section[point + 2] != u'0')
        return false;
    coreEnd = point + 3;
    thousands = false;
    for (qsizetype i = coreStart; i < point - 1; ++i) {
        if (section[i] == u',')
            thousands = true;
        else if (section[i] != u'#')
            return false;
    }
    for (qsizetype i = coreEnd; i < n; ++i)
        if (special(section[i]))
            return false;
    return true;
}

// A mask read once: each sign's section (the positive one standing in for a missing or empty one),
// what the whole-cents way needs of it, and its layout.
struct MaskSection
{
    QString text;
    Layout layout;
    bool cents = false;
    bool thousands = false;
    QString before, after;   // a cents section's literals around the number
};

struct ParsedMask
{
    MaskSection bySign[3];     // positive, negative, zero
    bool negativeOfItsOwn = false;
};

ParsedMask parseMask(const QString& pattern)
{
    const QStringList sections = splitSections(pattern.left(maxPatternLength));
    ParsedMask mask;
    mask.negativeOfItsOwn = sections.size() >= 2 && !sections[1].isEmpty();
    for (int index = 0; index < 3; ++index) {
        MaskSection& section = mask.bySign[index];
        section.text = index < sections.size() && !sections[index].isEmpty() ? sections[index] : sections[0];
        section.layout = scan(section.text);
        qsizetype coreStart = 0, coreEnd = 0;
        section.cents = isCentsSection(section.text, section.thousands, coreStart, coreEnd);
        if (section.cents) {
            section.before = section.text.left(coreStart);
            section.after = section.text.mid(coreEnd);
        }
    }
    return mask;
}

// Reports and grids print thousands of amounts with a handful of masks: each is read once per thread.
const ParsedMask& maskOf(const QString& pattern)
{
    struct Entry
    {
        QString pattern;
        ParsedMask mask;
    };
    constexpr int kept = 8;
    thread_local Entry entries[kept];
    thread_local int used = 0, next = 0;
    for (int i = 0; i < used; ++i)
        if (entries[i].pattern == pattern)
            return entries[i].mask;
    Entry& entry = entries[next];
    next = (next + 1) % kept;
    used = std::min(used + 1, kept);
    entry.pattern = pattern;
    entry.mask = parseMask(pattern);
    return entry.mask;
}

} // namespace

QString formatFloat(double value, const QString& pattern)
{
    if (!std::isfinite(value))
        return generalText(value);
    const ParsedMask& mask = maskOf(pattern);
    const int index = value > 0 ? 0 : value < 0 ? 1 : 2;
    const MaskSection& section = mask.bySign[index];
    if (section.text.isEmpty())
        return generalText(value);
    // Without a negative section of its own, a negative value takes the positive one with a sign.
    const bool prefixMinus = index == 1 && !mask.negativeOfItsOwn;

    // The usual money masks print from whole cents, the texts the general path would give.
    if (section.cents)
        if (const std::optional<long long> whole = wholeCents(std::fabs(value)); whole && (*whole != 0 || index == 2)) {
            const QString text = section.before + formatCents(*whole, section.thousands) + section.after;
            return prefixMinus ? u'-' + text : text;
        }

    const Layout& layout = section.layout;
    DecimalValue decimal = DecimalValue::fromDouble(std::fabs(value));
    if (layout.hasPlaceholders())
        decimal.roundToDecimals(layout.decimals);
    if (decimal.pointPosition() > maxFixedIntegerDigits)
        return generalText(value);
    // A value that rounds to nothing shows as zero, never as "-0.00" or "(0.00)".
    if (index != 2 && decimal.isZero()) {
        const MaskSection& zero = mask.bySign[2];
        if (zero.text.isEmpty())
            return generalText(0.0);
        return render(zero.text, zero.layout, decimal);
    }
    const QString text = render(section.text, layout, decimal);
    return prefixMinus ? u'-' + text : text;
}

std::optional<double> parseFloat(const QString& text)
{
    // Full-width digits and signs, as a Chinese input method types them, read as their plain forms.
    QString t = text.normalized(QString::NormalizationForm_KC).trimmed();
    // Brackets are the negative sign of the masks; a sign inside them as well is a slip, not -(-x).
    const bool bracketed = t.startsWith(u'(') && t.endsWith(u')');
    if (bracketed)
        t = t.mid(1, t.size() - 2).trimmed();
    bool negative = bracketed;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        if (bracketed)
            return std::nullopt;
        negative = t[0] == u'-';
        t = t.mid(1).trimmed();
    }
    const qsizetype point = t.indexOf(u'.');
    QString integer = t.left(point < 0 ? t.size() : point);
    const QString fraction = point < 0 ? QString() : t.mid(point + 1);
    auto allDigits = [](QStringView s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    // Thousands separators only where the masks print them: "1,234" is 1234, "1,5" is no number.
    if (integer.contains(u',')) {
        const QStringList groups = integer.split(u',');
        const bool grouped = groups.first().size() >= 1 && groups.first().size() <= 3 &&
                             std::all_of(groups.begin() + 1, groups.end(), [](const QString& g) { return g.size() == 3; });
        if (!grouped)
            return std::nullopt;
        integer.remove(u',');
    }
    if (integer.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    if (!allDigits(integer) || !allDigits(fraction))
        return std::nullopt;
    bool ok = false;
    const double magnitude = (integer.isEmpty() ? QStringLiteral("0") : integer)
                                 .append(u'.')
                                 .append(fraction.isEmpty() ? QStringLiteral("0") : fraction)
                                 .toDouble(&ok);
    if (!ok || !std::isfinite(magnitude))
        return std::nullopt;
    return negative ? -magnitude : magnitude;
}

} // namespace money

/*
 * Converts report FontSpecs to QFonts and measures text against a 1×1 image set to 720 dpi, so
 * lengths come out of Qt's font metrics in that image's units and are turned into millimetres
 * through mmPerUnit. instance hands out the one shared measurer. lineHeightMm remembers each
 * height by a key built from the font, widthMm measures on every call, and wrap lays each
 * paragraph out with QTextLayout. All three measure on the same image, so a width from widthMm and
 * a break chosen by wrap agree.
 */
#include "platform/report/TextMeasure.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>

namespace report {

namespace {

// Text is measured at a fixed, fine resolution so that results do not depend on the screen.
constexpr double measureDpi = 720;
// One unit is 25.4 / 720 ≈ 0.0353 mm, so 720 units make an inch.
constexpr double mmPerUnit = 25.4 / measureDpi;

QImage &measureDevice()
{
    // Built once, on first use, and shared by every measurement after that.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        // 720 / 0.0254 = 28346.46…, which rounds to 28346 dots per metre; the image then reports
        // about 720 dpi to the font metrics.
        const int dotsPerMeter = int(measureDpi / 0.0254 + 0.5);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

} // namespace

QFont toQFont(const FontSpec &wanted)
{
    QFont font(wanted.family);
    // Chinese text falls back to a Chinese face, not to whichever CJK face the system lists first.
    font.setFamilies({wanted.family, QStringLiteral("Noto Sans CJK TC"), QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(wanted.pointSize);
    font.setBold(wanted.bold);
    font.setItalic(wanted.italic);
    font.setUnderline(wanted.underline);
    return font;
}

TextMeasure::TextMeasure() = default;

TextMeasure &TextMeasure::instance()
{
    static TextMeasure measure;
    return measure;
}

double TextMeasure::lineHeightMm(const FontSpec &font)
{
    static QHash<QString, double> cache;
    // For example, family "Arial", 10 pt, bold and not italic give the key "Arial10b-".
    const QString key = font.family + QString::number(font.pointSize) + (font.bold ? 'b' : '-')
                        + (font.italic ? 'i' : '-');
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    const QFontMetricsF metrics(toQFont(font), &measureDevice());
    // lineSpacing is in units of the 720 dpi image; for example, 200 units × 0.0353 gives about
    // 7.06 mm.
    const double height = metrics.lineSpacing() * mmPerUnit;
    cache.insert(key, height);
    return height;
}

double TextMeasure::widthMm(const FontSpec &font, const QString &text)
{
    const QFontMetricsF metrics(toQFont(font), &measureDevice());
    return metrics.horizontalAdvance(text) * mmPerUnit;
}

QStringList TextMeasure::wrap(const FontSpec &font, const QString &text, double widthMm)
{
    QStringList lines;
    const QFont qfont = toQFont(font);
    // The width in image units, at least 1 even for zero or negative millimetres; for example, 50
    // mm gives about 1417 units.
    const double width = std::max(1.0, widthMm / mmPerUnit);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QString normalised = text;
    // "\r\n" is replaced first, so that it becomes a single break and not two.
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &paragraph : normalised.split(QLatin1Char('\n'))) {
        // An empty paragraph still takes a line, so blank lines inside the text survive.
        if (paragraph.isEmpty()) {
            lines.push_back(QString());
            continue;
        }
        QTextLayout layout(paragraph, qfont, &measureDevice());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // Trimming drops the spaces that a break leaves at either end of a line.
            lines.push_back(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
    }
    // Trailing blank lines are dropped: "abc\n" gives one line, and text made only of breaks gives
    // none.
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

} // namespace report

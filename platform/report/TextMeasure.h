// Measures and wraps text in millimetres, the same on every device, so that a page model does not
// depend on the screen or printer it is later drawn on. Needs a QGuiApplication (font database).
#pragma once

#include "platform/report/Component.h"

#include <QFont>
#include <QStringList>

namespace report {

QFont toQFont(const FontSpec &wanted);

class TextMeasure
{
public:
    static TextMeasure &instance();

    double lineHeightMm(const FontSpec &font);
    double widthMm(const FontSpec &font, const QString &text);
    // Lines of at most widthMm each, broken at word boundaries (anywhere inside a word too long to
    // fit), keeping the text's own line breaks.
    QStringList wrap(const FontSpec &font, const QString &text, double widthMm);

private:
    TextMeasure();
};

} // namespace report

/*
 * Renders a page model as text: a heading with the page count and the printed page size, then for
 * each page a line with its index and printed number, and one line per item giving y, x,
 * band/component and either the quoted text or the kind and size.
 */
#include "platform/report/PageText.h"

#include <QTextStream>

namespace report {

namespace {

// One decimal, so 12.34 gives "12.3"; with rightJustified(6) the columns stay aligned.
QString mm(double value)
{
    return QString::number(value, 'f', 1);
}

const char *kindName(PageItem::Kind kind)
{
    switch (kind) {
    case PageItem::Kind::Text: return "text";
    case PageItem::Kind::Image: return "image";
    case PageItem::Kind::Rectangle: return "rect";
    case PageItem::Kind::HorizontalLine: return "hline";
    case PageItem::Kind::VerticalLine: return "vline";
    }
    // Reached only for a value outside the listed kinds.
    return "?";
}

} // namespace

QString pageText(const PageModel &model)
{
    QString out;
    QTextStream stream(&out);
    const QSizeF size = model.setup().pageSizeMm();
    stream << "report " << model.pageCount() << " pages " << mm(size.width()) << " x " << mm(size.height())
           << " mm\n";
    for (int i = 0; i < model.pageCount(); ++i) {
        const Page page = model.page(i);
        stream << "page " << i + 1 << " (numbered " << page.number << ")\n";
        for (const PageItem &item : page.items) {
            stream << "  " << mm(item.y).rightJustified(6) << ' ' << mm(item.x).rightJustified(6) << ' '
                   << model.name(item.band) << '/' << model.name(item.component);
            if (item.kind == PageItem::Kind::Text)
                stream << " \"" << item.text << '"';
            else
                stream << ' ' << kindName(item.kind) << ' ' << mm(item.width) << 'x' << mm(item.height);
            stream << '\n';
        }
    }
    return out;
}

} // namespace report

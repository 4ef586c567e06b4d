/*
 * Paints page-model items onto a QPainter by turning each item's millimetre rectangle into device
 * units, and wraps this for page ranges, printers and PDF files. paintPages opens one painter on
 * the device and starts a new device page before every page after the first; printPages and
 * writePdf both go through it. Pages are fetched one at a time with their pictures, so a spilled
 * model is read back page by page.
 */
#include "platform/report/PagePainter.h"

#include "platform/report/TextMeasure.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace report {

void paintPage(QPainter &painter, const PageModel &model, const Page &page, const QHash<qint32, QImage> &images,
               double dotsPerMm)
{
    auto device = [dotsPerMm](const QRectF &mm) {
        return QRectF(mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm);
    };
    // -1 matches no font index, so the first text sets the font; after that the font changes only
    // when the index differs.
    int currentFont = -1;
    for (const PageItem &item : page.items) {
        const QRectF r = device(item.rect());
        switch (item.kind) {
        case PageItem::Kind::Text: {
            if (item.font != currentFont) {
                painter.setFont(toQFont(model.font(item.font)));
                currentFont = item.font;
            }
            painter.setPen(Qt::black);
            Qt::Alignment alignment = Qt::Alignment(item.alignment);
            // Texts with no vertical alignment are centred vertically in their rectangle.
            if (!(alignment & Qt::AlignVertical_Mask))
                alignment |= Qt::AlignVCenter;
            // TextDontClip lets text run past its rectangle, and TextSingleLine draws line breaks
            // as spaces, so the text is not wrapped again here.
            painter.drawText(r, int(alignment) | Qt::TextDontClip | Qt::TextSingleLine, item.text);
            break;
        }
        case PageItem::Kind::Image:
            // A picture missing from the map is skipped.
            if (const auto it = images.constFind(item.image); it != images.constEnd())
                painter.drawImage(r, *it);
            break;
        case PageItem::Kind::Rectangle:
        case PageItem::Kind::HorizontalLine:
        case PageItem::Kind::VerticalLine: {
            QPen pen(Qt::black);
            // A pen is at least one device unit wide, so a zero width still draws.
            pen.setWidthF(std::max(1.0, item.pen * dotsPerMm));
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            if (item.kind == PageItem::Kind::Rectangle)
                painter.drawRect(r);
            else if (item.kind == PageItem::Kind::HorizontalLine)
                painter.drawLine(r.topLeft(), r.topRight());
            else
                painter.drawLine(r.topLeft(), r.bottomLeft());
            break;
        }
        }
    }
}

bool paintPages(const PageModel &model, QPagedPaintDevice &device, int first, int last)
{
    const int count = model.pageCount();
    // Any pair of non-positive values means every page.
    if (first <= 0 && last <= 0) {
        first = 1;
        last = count;
    }
    // Both ends are clamped to 1..count, and a non-positive last means the last page. Example:
    // first 3, last 0, 10 pages gives pages 3 to 10.
    first = std::max(1, first);
    last = std::min(count, last <= 0 ? count : last);
    QPainter painter(&device);
    if (!painter.isActive())
        return false;
    // Converts millimetres to device units; at the 600 dpi that writePdf sets, one millimetre is
    // about 23.6 units.
    const double dotsPerMm = device.logicalDpiX() / 25.4;
    for (int number = first; number <= last; ++number) {
        if (number > first)
            device.newPage();
        const Page page = model.page(number - 1);
        paintPage(painter, model, page, model.imagesOf(page), dotsPerMm);
    }
    // end() reports whether the device finished painting.
    return painter.end();
}

void setUpPrinter(QPrinter &printer, const PageModel &model)
{
    printer.setFullPage(true);
    printer.setPageLayout(model.setup().pageLayout());
    printer.setDocName(model.setup().documentName);
    printer.setCreator(QStringLiteral("Tolvane"));
}

bool printPages(const PageModel &model, QPrinter &printer)
{
    // Only a page range chosen in the printer is honoured; any other print range prints every
    // page.
    if (printer.printRange() == QPrinter::PageRange)
        return paintPages(model, printer, printer.fromPage(), printer.toPage());
    return paintPages(model, printer);
}

bool writePdf(const PageModel &model, const QString &path, QString *error)
{
    QPdfWriter writer(path);
    writer.setPageLayout(model.setup().pageLayout());
    writer.setResolution(600);
    writer.setTitle(model.setup().documentName);
    writer.setCreator(QStringLiteral("Tolvane"));
    // Painting that succeeds but leaves no file at the path also counts as a failure.
    if (!paintPages(model, writer) || !QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("The PDF file %1 could not be written.").arg(path);
        return false;
    }
    return true;
}

} // namespace report

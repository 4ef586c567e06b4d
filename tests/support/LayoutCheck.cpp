/*
 * Finds the layout faults of a page model and returns one text line per fault. For each item,
 * inkOf works out the rectangle it actually inks. That is the item's own rectangle, or, for a
 * text, the measured width of the text by at most one line's height, placed within the box by its
 * alignment. layoutFaults tests every inked rectangle against the paper shrunk by printableEdgeMm
 * on each side. It then compares each pair of non-blank texts on a page that share a line, looking
 * for a gap under textGapMm, with 0.05 mm of tolerance throughout.
 */
#include "tests/support/LayoutCheck.h"

#include <QRectF>
#include <algorithm>

#include "platform/report/PageModel.h"
#include "platform/report/TextMeasure.h"

namespace testsupport {

namespace {

// A text's inked rectangle and how a fault line names it: its component, then the text in quotes.
struct Inked {
  QRectF rect;
  QString what;
};

// A text is drawn unclipped from its box as its alignment puts it; its ink is one line high.
QRectF inkOf(const report::PageModel& model, const report::PageItem& item) {
  if (item.kind != report::PageItem::Kind::Text) return item.rect();
  report::TextMeasure& measure = report::TextMeasure::instance();
  const report::FontSpec& font = model.font(item.font);
  const double width = measure.widthMm(font, item.text);
  // The height is capped at the box's: a 4.2 mm line in a 3 mm box inks 3 mm.
  const double height = std::min<double>(measure.lineHeightMm(font), item.height);
  const Qt::Alignment alignment(item.alignment);
  double left = item.x;
  // The text may be wider than its box, so a right or centred alignment can put its left edge
  // before item.x.
  if (alignment & Qt::AlignRight)
    left = item.x + item.width - width;
  else if (alignment & Qt::AlignHCenter)
    left = item.x + (item.width - width) / 2;
  // Centred by default: a 10 mm box with 4 mm of ink gives a top of item.y + 3.
  double top = item.y + (item.height - height) / 2;
  if (alignment & Qt::AlignTop)
    top = item.y;
  else if (alignment & Qt::AlignBottom)
    top = item.y + item.height - height;
  return QRectF(left, top, width, height);
}

}  // namespace

QStringList layoutFaults(const report::PageModel& model) {
  QStringList faults;
  const QSizeF paper = model.setup().pageSizeMm();
  const QRectF printable(printableEdgeMm, printableEdgeMm, paper.width() - 2 * printableEdgeMm,
                         paper.height() - 2 * printableEdgeMm);
  constexpr double tolerance = 0.05;
  for (int p = 0; p < model.pageCount(); ++p) {
    const report::Page page = model.page(p);
    std::vector<Inked> texts;
    for (const report::PageItem& item : page.items) {
      const QRectF ink = inkOf(model, item);
      const QString what =
          model.name(item.component) +
          (item.kind == report::PageItem::Kind::Text ? QStringLiteral(" \"%1\"").arg(item.text) : QString());
      if (ink.left() < printable.left() - tolerance || ink.top() < printable.top() - tolerance ||
          ink.right() > printable.right() + tolerance || ink.bottom() > printable.bottom() + tolerance)
        faults << QStringLiteral("page %1: %2 at %3,%4 to %5,%6 mm is within %7 mm of the paper's edge")
                      .arg(p + 1)
                      .arg(what)
                      .arg(ink.left(), 0, 'f', 1)
                      .arg(ink.top(), 0, 'f', 1)
                      .arg(ink.right(), 0, 'f', 1)
                      .arg(ink.bottom(), 0, 'f', 1)
                      .arg(printableEdgeMm);
      if (item.kind == report::PageItem::Kind::Text && !item.text.trimmed().isEmpty())
        texts.push_back({ink, what});
    }
    for (size_t i = 0; i < texts.size(); ++i)
      for (size_t j = i + 1; j < texts.size(); ++j) {
        const QRectF& a = texts[i].rect;
        const QRectF& b = texts[j].rect;
        const bool sameLine = a.top() < b.bottom() - tolerance && b.top() < a.bottom() - tolerance;
        // Negative when the two overlap across. With a from 10 to 20 and b from 20.5 to 30, the
        // gap is max(0.5, -20) = 0.5, which is under 0.95, so they "touch".
        const double gap = std::max(b.left() - a.right(), a.left() - b.right());
        if (sameLine && gap < textGapMm - tolerance)
          faults << QStringLiteral("page %1: %2 and %3 %4")
                        .arg(p + 1)
                        .arg(texts[i].what, texts[j].what,
                             gap < 0 ? QStringLiteral("overlap") : QStringLiteral("touch"));
      }
  }
  // Items with the same component, text and place would report the same line twice.
  faults.removeDuplicates();
  return faults;
}

}  // namespace testsupport

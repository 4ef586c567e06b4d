// Draws the splash picture TOLVANELOGO.JPG, the main window's background TOLVANEMAIN.JPG and the
// program's icon tolvane.png (the desktop entry's and every window's). Run once by hand when the
// artwork changes; the pictures are kept in programfolder/.
//   tolvane-draw-pictures <programfolder>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

namespace {

// Everything scales with box: pen widths are fractions of its width, and each page is half the
// width less 2 px, leaving a 4 px gap. For the splash's 100x80 box the pages are 48 wide, the
// outline pen is 2.5 and the ruling pen about 1.1. save and restore hand the caller's painter back
// unchanged.
void drawLedgerMark(QPainter& p, QRectF box) {
  // An open ledger: two pages with ruled lines and a rising bar chart.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(250, 250, 245), box.width() / 40));
  p.setBrush(QColor(255, 255, 255, 40));
  QRectF left(box.left(), box.top(), box.width() / 2 - 2, box.height());
  QRectF right(box.center().x() + 2, box.top(), box.width() / 2 - 2, box.height());
  p.drawRoundedRect(left, 6, 6);
  p.drawRoundedRect(right, 6, 6);
  p.setPen(QPen(QColor(250, 250, 245, 170), box.width() / 90));
  // Five ruled lines at sixths of the page height; on an 80-high page they fall at about 13, 27,
  // 40, 53 and 67 from the top.
  for (int i = 1; i < 6; ++i) {
    const qreal y = left.top() + left.height() * i / 6.0;
    p.drawLine(QPointF(left.left() + 6, y), QPointF(left.right() - 6, y));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 200, 80));
  const qreal barWidth = right.width() / 7;
  for (int i = 0; i < 4; ++i) {
    // The bars reach 0.2, 0.38, 0.56 and 0.74 of the page height and sit 6 px above its bottom.
    // With barWidth a seventh of the page, they start at 1, 2.4, 3.8 and 5.2 bar widths, so the
    // gaps are 0.4 widths and the last bar ends at 6.2, inside the page.
    const qreal h = right.height() * (0.2 + 0.18 * i);
    p.drawRect(QRectF(right.left() + barWidth * (1 + 1.4 * i), right.bottom() - 6 - h, barWidth, h));
  }
  p.restore();
}

QImage splash() {
  // RGB32 carries no alpha, which suits the JPEG it is saved as.
  QImage image(324, 169, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient sky(0, 0, 324, 169);
  sky.setColorAt(0, QColor(18, 52, 96));
  sky.setColorAt(1, QColor(40, 110, 150));
  p.fillRect(image.rect(), sky);
  // The mark takes the left part; the text column starts at x 135, past the mark's right edge at
  // 120.
  drawLedgerMark(p, QRectF(20, 30, 100, 80));
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(Qt::white);
  QFont title("DejaVu Sans", 26, QFont::Bold);
  p.setFont(title);
  p.drawText(QRectF(135, 28, 185, 44), Qt::AlignLeft | Qt::AlignVCenter, "Tolvane");
  QFont sub("DejaVu Sans", 10);
  p.setFont(sub);
  p.drawText(QRectF(137, 72, 185, 20), Qt::AlignLeft | Qt::AlignVCenter, "Trading Accounts");
  QFont cjk("Noto Sans CJK TC", 10);
  p.setFont(cjk);
  p.drawText(QRectF(137, 92, 185, 20), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("貿易會計系統"));
  p.setPen(QColor(200, 220, 240));
  p.setFont(QFont("DejaVu Sans", 8));
  // A 314-wide rect aligned right leaves a 10 px margin inside the 324-wide picture.
  p.drawText(QRectF(0, 140, 314, 20), Qt::AlignRight | Qt::AlignVCenter, "Loading...");
  return image;
}

QImage background() {
  QImage image(1280, 800, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The farthest corner lies about 794 px from the centre (640, 330), inside the 900 radius, so no
  // pixel reaches the outer colour itself.
  QRadialGradient glow(640, 330, 900);
  glow.setColorAt(0, QColor(236, 242, 248));
  glow.setColorAt(1, QColor(150, 176, 204));
  p.fillRect(image.rect(), glow);
  // Faint ruled ledger lines across the whole picture.
  p.setPen(QPen(QColor(255, 255, 255, 90), 1));
  // Lines at 40, 72 and so on every 32 px, the last at 776: 24 lines in all.
  for (int y = 40; y < image.height(); y += 32) p.drawLine(0, y, image.width(), y);
  p.setPen(QPen(QColor(190, 90, 90, 70), 2));
  p.drawLine(120, 0, 120, image.height());
  // A gentle rising curve, the firm's trade.
  QPainterPath curve(QPointF(0, 640));
  // The curve runs from the left edge at height 640 to the right edge at 300, so it spans the full
  // width.
  curve.cubicTo(QPointF(400, 620), QPointF(700, 420), QPointF(1280, 300));
  p.setPen(QPen(QColor(30, 80, 130, 110), 6));
  p.drawPath(curve);
  p.setPen(QColor(25, 60, 100, 150));
  p.setFont(QFont("DejaVu Sans", 64, QFont::Bold));
  p.drawText(QRectF(0, 250, 1280, 100), Qt::AlignCenter, "Tolvane");
  p.setFont(QFont("DejaVu Sans", 20));
  p.drawText(QRectF(0, 350, 1280, 40), Qt::AlignCenter, "Trading Accounts");
  return image;
}

// The ledger mark on a rounded tile of the splash's blue, square and transparent around the tile.
QImage icon(int size) {
  // Premultiplied ARGB filled transparent keeps the corners outside the rounded tile see-through
  // in the PNG.
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The tile is inset 4% on each side; at size 256 it runs from 10.24 to 245.76 with a corner
  // radius of 46.08.
  const QRectF tile(size * 0.04, size * 0.04, size * 0.92, size * 0.92);
  QLinearGradient sky(tile.topLeft(), tile.bottomRight());
  sky.setColorAt(0, QColor(18, 52, 96));
  sky.setColorAt(1, QColor(40, 110, 150));
  p.setPen(Qt::NoPen);
  p.setBrush(sky);
  p.drawRoundedRect(tile, size * 0.18, size * 0.18);
  // Only one painter may be active on a paint device at a time, so the first must end before the
  // second opens.
  p.end();
  QPainter mark(&image);
  // The mark box is centred: 17% margins left and right, 24% top and bottom; at 256 it is about
  // 169 by 133.
  drawLedgerMark(mark, QRectF(size * 0.17, size * 0.24, size * 0.66, size * 0.52));
  return image;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Set before QGuiApplication exists, so the tool runs without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <programfolder>\n", argv[0]);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  // The && chain stops at the first failed save, so later pictures stay unwritten; the JPEG
  // qualities are 90 and 85.
  const bool ok = splash().save(folder.filePath("TOLVANELOGO.JPG"), "JPEG", 90) &&
                  background().save(folder.filePath("TOLVANEMAIN.JPG"), "JPEG", 85) &&
                  icon(256).save(folder.filePath("tolvane.png"), "PNG");
  if (!ok) std::fprintf(stderr, "could not write the pictures into %s\n", argv[1]);
  return ok ? 0 : 1;
}

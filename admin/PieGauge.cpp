/*
 * Draws a percentage as a filled pie slice inside a circle, with the number written to its right.
 * setProgress clamps the value and repaints only when it changes.
 */
#include "admin/PieGauge.h"

#include <QPainter>

PieGauge::PieGauge(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); }

void PieGauge::setProgress(int percent)
{
    percent = std::clamp(percent, 0, 100);
    if (percent == progress_)
        return;
    progress_ = percent;
    update();
}

QSize PieGauge::sizeHint() const
{
    // The circle's side is two text lines high, and the width leaves room for the widest label, "
    // 100%".
    const int side = fontMetrics().height() * 2;
    return {side + fontMetrics().horizontalAdvance(QStringLiteral(" 100%")), side};
}

void PieGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = height() - 2;
    const QRectF circle(1, 1, side, side);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawEllipse(circle);
    if (progress_ > 0) {
        painter.setBrush(palette().color(QPalette::Highlight));
        // Qt angles are in sixteenths of a degree. For example, 25% gives -25*360*16/100 = -1440,
        // a quarter turn clockwise.
        painter.drawPie(circle, 90 * 16, -progress_ * 360 * 16 / 100);   // clockwise from twelve o'clock
    }
    painter.drawText(QRect(side + 4, 0, width() - side - 4, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::number(progress_) + QLatin1Char('%'));
}

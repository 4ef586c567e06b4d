/*
 * Wraps the Fusion style in a proxy that draws extra focus frames after Fusion's own painting.
 * drawControl adds a frame only when the option carries State_HasFocus. sizeFromContents and
 * subElementRect together make room for the ring around a caption-less check or radio box: the
 * widget grows by ringGap on every side and the indicator moves inward by ringGap, so the ring
 * drawn around it stays inside the widget.
 */
#include "platform/ui/FocusMarkStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace ui {

namespace {

// Room around a caption-less check box's box for its frame.
constexpr int ringGap = 2;

bool captionless(const QStyleOption *option)
{
    // A control counts as caption-less only when it is a button option with neither text nor icon.
    // Any other option is never caption-less.
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    return button && button->text.isEmpty() && button->icon.isNull();
}

bool isCheck(QStyle::ContentsType type)
{
    return type == QStyle::CT_CheckBox || type == QStyle::CT_RadioButton;
}

void drawFrame(QPainter *painter, const QRect &rect, const QColor &color, Qt::PenStyle style)
{
    painter->save();
    // Antialiasing is turned off so the 1-pixel line stays crisp.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(color, 1, style));
    // The rect is shrunk by one pixel because a 1-pixel pen's drawRect covers one pixel past the
    // right and bottom edges.
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

} // namespace

FocusMarkStyle::FocusMarkStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void FocusMarkStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    // Fusion draws first so the frame lies on top. Controls without the focus get nothing more.
    QProxyStyle::drawControl(element, option, painter, widget);
    if (!(option->state & State_HasFocus))
        return;
    switch (element) {
    case CE_CheckBox:
    case CE_RadioButton:
        if (captionless(option)) {
            const SubElement box = element == CE_CheckBox ? SE_CheckBoxIndicator : SE_RadioButtonIndicator;
            // The ring is the indicator grown by ringGap (2) on each side, so a 13x13 box gives a
            // 17x17 ring. subElementRect is this class's override, so the box is already shifted
            // clear of the edge.
            const QRect ring = subElementRect(box, option, widget).adjusted(-ringGap, -ringGap, ringGap, ringGap);
            drawFrame(painter, ring, option->palette.color(QPalette::Highlight), Qt::SolidLine);
        }
        break;
    case CE_PushButton:
        drawFrame(painter, subElementRect(SE_PushButtonFocusRect, option, widget),
                  option->palette.color(QPalette::ButtonText), Qt::DotLine);
        break;
    case CE_ShapedFrame:
        // Only framed areas are marked, with a frame around the whole rect. A NoFrame shape stays
        // unmarked.
        if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
            frame && frame->frameShape != QFrame::NoFrame)
            drawFrame(painter, option->rect, option->palette.color(QPalette::Highlight), Qt::SolidLine);
        break;
    default:
        break;
    }
}

QSize FocusMarkStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                       const QWidget *widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (isCheck(type) && captionless(option))
        result += QSize(2 * ringGap, 2 * ringGap);
    return result;
}

QRect FocusMarkStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    QRect rect = QProxyStyle::subElementRect(element, option, widget);
    // The box of a caption-less check box stands clear of the widget's edge, so its frame shows whole.
    if ((element == SE_CheckBoxIndicator || element == SE_RadioButtonIndicator) && captionless(option))
        rect.translate(option->direction == Qt::RightToLeft ? -ringGap : ringGap, 0);
    return rect;
}

void installFocusMarkStyle()
{
    // Checks the current style's type, so a repeated call keeps the installed style instead of
    // creating another.
    if (!qobject_cast<FocusMarkStyle *>(QApplication::style()))
        QApplication::setStyle(new FocusMarkStyle);
}

} // namespace ui

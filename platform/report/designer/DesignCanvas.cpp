/*
 * Draws the document's band list as stacked strips, each a caption bar over an area scaled from
 * millimetres by the screen's logical dpi. Mouse, key and drop events become calls on
 * DesignerDocument. Every rectangle is worked out afresh from bandTop, so hit tests match what
 * paintEvent drew. A drag begins on press with beginDrag or beginBandDrag, gets the offset from
 * the press point in millimetres on each move, and ends with endDrag on release. A dropped field
 * is not placed here; its band and position are emitted as fieldDropped.
 */
#include "platform/report/designer/DesignCanvas.h"

#include "platform/report/designer/DesignerDocument.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace report {

namespace {

// The size of a resize handle, in pixels.
constexpr int handleSize = 7;
// The margin in pixels around the bands.
constexpr int gap = 4;
// What item views put on a drag (the field list's items).
const QString itemListFormat = QStringLiteral("application/x-qabstractitemmodeldatalist");

} // namespace

DesignCanvas::DesignCanvas(DesignerDocument &document, QWidget *parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("DesignCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    setAutoFillBackground(true);
    setPalette(QPalette(QColor(0xd8, 0xd8, 0xd8)));
    // A change to the layout resizes the canvas; a change to the selection only repaints it.
    connect(&document, &DesignerDocument::layoutChanged, this, &DesignCanvas::layoutChanged);
    connect(&document, &DesignerDocument::selectionChanged, this, qOverload<>(&QWidget::update));
    layoutChanged();
}

double DesignCanvas::pixelsPerMm() const
{
    return logicalDpiX() / 25.4;
}

void DesignCanvas::layoutChanged()
{
    const QSize size = sizeHint();
    setMinimumSize(size);
    // expandedTo keeps any extra room the widget was given, while a taller layout makes it grow.
    resize(size.expandedTo(this->size()));
    update();
}

QSize DesignCanvas::sizeHint() const
{
    const int bands = int(m_document.bands().size());
    const double width = m_document.report().page.printableSizeMm().width();
    // The height runs to where a band past the last would start, or 100 px when there are no
    // bands.
    return QSize(int(width * pixelsPerMm()) + 2 * gap, bands ? bandTop(bands) + gap : 100);
}

int DesignCanvas::bandTop(int band) const
{
    int y = gap;
    const auto &bands = m_document.bands();
    for (int i = 0; i < band && i < int(bands.size()); ++i)
        y += captionHeight + int(std::ceil(bands[i].band->height * pixelsPerMm())) + 1;
    return y;
}

QRect DesignCanvas::captionRect(int band) const
{
    const int width = int(m_document.report().page.printableSizeMm().width() * pixelsPerMm());
    return QRect(gap, bandTop(band), width, captionHeight);
}

QRect DesignCanvas::bandRect(int band) const
{
    const QRect caption = captionRect(band);
    // Rounded up in the same way as bandTop, so the area ends just before the separator.
    const int height = int(std::ceil(m_document.bands()[band].band->height * pixelsPerMm()));
    return QRect(caption.left(), caption.bottom() + 1, caption.width(), height);
}

QRectF DesignCanvas::componentRect(ComponentRef ref) const
{
    const Component *c = m_document.component(ref);
    if (!c)
        return {};
    const double scale = pixelsPerMm();
    const QRect band = bandRect(ref.band);
    // At least 2 px each way, so lines and zero-sized components stay visible and can be picked.
    return QRectF(band.left() + c->rect.x() * scale, band.top() + c->rect.y() * scale,
                  std::max(2.0, c->rect.width() * scale), std::max(2.0, c->rect.height() * scale));
}

QRect DesignCanvas::resizeHandle(ComponentRef ref) const
{
    const QRectF r = componentRect(ref);
    // The handle is centred on the component's bottom-right corner.
    return QRect(int(r.right()) - handleSize / 2, int(r.bottom()) - handleSize / 2, handleSize, handleSize);
}

int DesignCanvas::bandAt(QPoint point, bool *onCaption) const
{
    for (int b = 0; b < int(m_document.bands().size()); ++b) {
        if (captionRect(b).contains(point)) {
            *onCaption = true;
            return b;
        }
        // One extra pixel covers the separator row, so no point between two bands falls outside
        // both.
        if (bandRect(b).adjusted(0, 0, 0, 1).contains(point)) {
            *onCaption = false;
            return b;
        }
    }
    return -1;
}

ComponentRef DesignCanvas::componentAt(QPoint point) const
{
    bool caption = false;
    const int band = bandAt(point, &caption);
    if (band < 0 || caption)
        return {};
    // The last drawn lies on top.
    const auto &items = m_document.bands()[band].band->items;
    // Each rectangle is grown by 2 px, so a thin line can be picked up.
    for (int i = int(items.size()) - 1; i >= 0; --i)
        if (componentRect({band, i}).adjusted(-2, -2, 2, 2).contains(point))
            return {band, i};
    return {};
}

void DesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const auto &bands = m_document.bands();
    const double scale = pixelsPerMm();
    for (int b = 0; b < int(bands.size()); ++b) {
        const QRect caption = captionRect(b);
        const bool bandSelected = m_document.selectedBand() == b;
        // The selected band shows with a blue caption.
        painter.fillRect(caption, bandSelected ? QColor(0x9c, 0xc3, 0xe6) : QColor(0xb8, 0xb8, 0xb8));
        painter.setPen(Qt::black);
        // bandCaption is optional; without it the caption shows the band's name.
        painter.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         bandCaption ? bandCaption(bands[b]) : bands[b].band->name);
        const QRect area = bandRect(b);
        // A band that is not visible shows with a grey area.
        painter.fillRect(area, bands[b].band->visible ? Qt::white : QColor(0xee, 0xee, 0xee));
        // Dots are drawn only when snapping is on and a grid step is at least 6 px, and then only
        // every fifth step. At 3.78 px/mm a 1 mm grid (3.78 px) shows no dots; a 2 mm grid (7.56
        // px) shows a dot every 37.8 px.
        if (m_document.snapToGrid && m_document.gridMm * scale >= 6) {
            painter.setPen(QColor(0xcc, 0xcc, 0xcc));
            for (double x = area.left(); x < area.right(); x += 5 * m_document.gridMm * scale)
                for (double y = area.top(); y < area.bottom(); y += 5 * m_document.gridMm * scale)
                    painter.drawPoint(QPointF(x, y));
        }
        const auto &items = bands[b].band->items;
        for (int i = 0; i < int(items.size()); ++i) {
            const Component &c = *items[i];
            const QRectF r = componentRect({b, i});
            painter.save();
            // Clipped to the band, so a component that overhangs its band does not paint into the
            // next one.
            painter.setClipRect(area);
            if (auto *shape = componentCast<Shape>(const_cast<Component *>(&c))) {
                // Shapes are drawn as lines or a box with their pen width, never thinner than 1
                // px.
                painter.setPen(QPen(Qt::black, std::max(1.0, shape->penMm * scale)));
                if (shape->form == Shape::Form::HorizontalLine)
                    painter.drawLine(r.topLeft(), r.topRight());
                else if (shape->form == Shape::Form::VerticalLine)
                    painter.drawLine(r.topLeft(), r.bottomLeft());
                else
                    painter.drawRect(r);
            } else {
                // Any other component is a dotted box holding its text, set in its own font at the
                // screen's size.
                painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1, Qt::DotLine));
                painter.drawRect(r);
                QFont font(c.font.family);
                font.setPointSizeF(c.font.pointSize);
                font.setBold(c.font.bold);
                font.setItalic(c.font.italic);
                font.setUnderline(c.font.underline);
                painter.setFont(font);
                painter.setPen(c.visible ? Qt::black : Qt::gray);
                // componentText is optional; without it the box shows the component's name.
                painter.drawText(r.adjusted(1, 0, -1, 0), int(c.alignment | Qt::AlignVCenter),
                                 componentText ? componentText({b, i}) : c.name);
            }
            painter.restore();
        }
    }
    // The selection on top of everything.
    painter.setPen(QPen(QColor(0x1e, 0x64, 0xc8), 1));
    for (const ComponentRef &ref : m_document.selection()) {
        painter.drawRect(componentRect(ref).adjusted(-1, -1, 1, 1));
        painter.fillRect(resizeHandle(ref), QColor(0x1e, 0x64, 0xc8));
    }
}

void DesignCanvas::mousePressEvent(QMouseEvent *event)
{
    // Buttons other than the left one go to QWidget.
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    const QPoint point = event->position().toPoint();
    m_pressPoint = point;
    m_gesture = Gesture::None;
    // A press checks, in this order: a resize handle, a band edge, a component and then a band. So
    // a handle lying over another component starts a resize.
    if (onResizeHandle(point)) {
        m_gesture = Gesture::Resize;
        m_document.beginDrag();
        return;
    }
    if (const int edge = bandEdgeAt(point); edge >= 0) {
        m_gesture = Gesture::BandHeight;
        m_document.beginBandDrag(edge);
        return;
    }
    const ComponentRef hit = componentAt(point);
    // Ctrl or Shift adds the component to the selection or takes it out.
    const bool toggle = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (hit.isValid()) {
        if (toggle)
            m_document.select(hit, true);
        else if (!m_document.selection().contains(hit))
            m_document.select(hit);
        // The check comes after the toggle, so a click that took the component out of the
        // selection starts no move.
        if (m_document.selection().contains(hit)) {
            m_gesture = Gesture::Move;
            m_document.beginDrag();
        }
        return;
    }
    bool caption = false;
    const int band = bandAt(point, &caption);
    // A click on a band's empty area or caption selects the band; a click outside every band
    // clears the selection.
    if (band >= 0)
        m_document.selectBand(band);
    else
        m_document.clearSelection();
}

int DesignCanvas::bandEdgeAt(QPoint point) const
{
    for (int b = 0; b < int(m_document.bands().size()); ++b) {
        const QRect band = bandRect(b);
        // A point within 2 px of the row just below the band's area, and across its width, counts
        // as that band's lower edge.
        if (std::abs(point.y() - band.bottom() - 1) <= 2 && band.left() <= point.x() && point.x() <= band.right())
            return b;
    }
    return -1;
}

bool DesignCanvas::onResizeHandle(QPoint point) const
{
    for (const ComponentRef &ref : m_document.selection())
        if (resizeHandle(ref).adjusted(-1, -1, 1, 1).contains(point))
            return true;
    return false;
}

void DesignCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (m_gesture == Gesture::None) {
        // Show what a press here would do.
        const QPoint point = event->position().toPoint();
        // The cursor shows what a press would do, checked in the same order as mousePressEvent.
        setCursor(onResizeHandle(point)        ? Qt::SizeFDiagCursor
                  : bandEdgeAt(point) >= 0     ? Qt::SizeVerCursor
                  : componentAt(point).isValid() ? Qt::SizeAllCursor
                                                 : Qt::ArrowCursor);
        return QWidget::mouseMoveEvent(event);
    }
    // The offset runs from the press point, not from the last move, so the document works from
    // where the drag began. For example, 38 px at 3.78 px/mm is about 10 mm.
    const QPointF delta = QPointF(event->position().toPoint() - m_pressPoint) / pixelsPerMm();
    if (m_gesture == Gesture::BandHeight)
        m_document.dragBandTo(delta.y());
    else
        m_document.dragTo(delta, m_gesture == Gesture::Resize);
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_gesture == Gesture::None)
        return QWidget::mouseReleaseEvent(event);
    m_gesture = Gesture::None;
    m_document.endDrag();
}

void DesignCanvas::keyPressEvent(QKeyEvent *event)
{
    // An arrow key moves by one grid step when snapping is on, else by 0.5 mm.
    const double step = m_document.snapToGrid ? m_document.gridMm : 0.5;
    QPointF delta;
    switch (event->key()) {
    case Qt::Key_Left: delta = {-step, 0}; break;
    case Qt::Key_Right: delta = {step, 0}; break;
    case Qt::Key_Up: delta = {0, -step}; break;
    case Qt::Key_Down: delta = {0, step}; break;
    case Qt::Key_Delete:
        m_document.deleteSelection();
        return;
    default:
        return QWidget::keyPressEvent(event);
    }
    // With Shift held, an arrow key resizes the selection instead of moving it.
    if (event->modifiers() & Qt::ShiftModifier)
        m_document.resizeSelection(QSizeF(delta.x(), delta.y()));
    else
        m_document.moveSelection(delta);
}

void DesignCanvas::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags that carry item-view data, such as the field list's, are accepted.
    if (event->mimeData()->hasFormat(itemListFormat))
        event->acceptProposedAction();
}

void DesignCanvas::dragMoveEvent(QDragMoveEvent *event)
{
    bool caption = false;
    // The drag is accepted only while it is over a band.
    if (event->mimeData()->hasFormat(itemListFormat) && bandAt(event->position().toPoint(), &caption) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesignCanvas::dropEvent(QDropEvent *event)
{
    const QPoint point = event->position().toPoint();
    bool caption = false;
    const int band = bandAt(point, &caption);
    if (band < 0 || !event->mimeData()->hasFormat(itemListFormat))
        return event->ignore();
    event->acceptProposedAction();
    // A field dropped on a caption goes to (0, 0); otherwise it takes the offset in millimetres
    // from the band area's top-left corner.
    const QPointF mm = caption ? QPointF() : QPointF(point - bandRect(band).topLeft()) / pixelsPerMm();
    Q_EMIT fieldDropped(band, mm);
}

} // namespace report

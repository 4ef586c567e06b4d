// The designer's drawing area: the page's bands stacked top to bottom at their size in millimetres,
// each under a caption strip, with their components drawn as boxes holding what they print. The mouse
// selects (Ctrl or Shift adds), drags and resizes (the handle at a selected box's bottom-right corner);
// a band's bottom edge sets its height; the arrow keys move the selection by one grid step, Shift+arrows resize it, Delete removes it.
// All changes go through the document; the canvas keeps no layout of its own.
#pragma once

#include "platform/report/designer/ComponentRef.h"

#include <QPointF>
#include <QWidget>

#include <functional>

namespace report {

class DesignerDocument;
struct DesignBand;

class DesignCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit DesignCanvas(DesignerDocument &document, QWidget *parent = nullptr);

    double pixelsPerMm() const;
    static constexpr int captionHeight = 18;

    // Where things are drawn, in the canvas's pixels.
    QRect captionRect(int band) const;
    QRect bandRect(int band) const;
    QRectF componentRect(ComponentRef ref) const;
    QRect resizeHandle(ComponentRef ref) const;

    // The band caption of the designer (translated), e.g. "Group Header: grpClient".
    std::function<QString(const DesignBand &)> bandCaption;
    // What a component shows on the canvas; empty: its name.
    std::function<QString(ComponentRef)> componentText;

    QSize sizeHint() const override;

Q_SIGNALS:
    // An item of the field list was dropped here: where, in the band's millimetres.
    void fieldDropped(int band, QPointF topLeftMm);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    int bandTop(int band) const;
    int bandAt(QPoint point, bool *onCaption) const;
    ComponentRef componentAt(QPoint point) const;
    int bandEdgeAt(QPoint point) const;
    bool onResizeHandle(QPoint point) const;
    void layoutChanged();

    DesignerDocument &m_document;
    enum class Gesture { None, Move, Resize, BandHeight } m_gesture = Gesture::None;
    QPoint m_pressPoint;
};

} // namespace report

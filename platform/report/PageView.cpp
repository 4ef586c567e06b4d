/*
 * Shows one page of a shared page model in a scroll area. setCurrentPage loads the page and its
 * images into members, and layOut derives the zoom from the mode and sizes the scroll bars.
 * paintEvent draws only from those members, scaled by the zoom and offset by the scroll values.
 * Every change of mode, factor or viewport size goes through layOut.
 */
#include "platform/report/PageView.h"

#include "platform/report/PagePainter.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace report {

namespace {
constexpr int gap = 12; // grey border around the page, in pixels
}

PageView::PageView(std::shared_ptr<const PageModel> pages, QWidget *parent)
    : QAbstractScrollArea(parent), m_pages(std::move(pages))
{
    // Always there, so that fitting to the width cannot make it come and go.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setCurrentPage(1);
}

int PageView::pageCount() const
{
    return m_pages->pageCount();
}

void PageView::setCurrentPage(int page)
{
    // With 5 pages, 9 gives 5 and 0 gives 1; with no pages the range is 0..0, so the constructor's
    // call leaves m_current at 0 and emits nothing.
    page = std::clamp(page, std::min(1, pageCount()), pageCount());
    if (page == m_current)
        return;
    // Read into locals first, so a read that throws leaves the shown page and m_current as they
    // were.
    if (page > 0) {
        Page loaded = m_pages->page(page - 1);
        QHash<qint32, QImage> images = m_pages->imagesOf(loaded);
        m_page = std::move(loaded);
        m_images = std::move(images);
    }
    m_current = page;
    verticalScrollBar()->setValue(0);
    viewport()->update();
    Q_EMIT currentPageChanged(m_current);
}

void PageView::fitToWidth()
{
    setZoomMode(ZoomMode::FitToWidth);
}

void PageView::fitInView()
{
    setZoomMode(ZoomMode::FitInView);
}

void PageView::setZoomFactor(double factor)
{
    // In Custom mode layOut keeps this factor as it is.
    m_zoom = std::clamp(factor, 0.05, 10.0);
    setZoomMode(ZoomMode::Custom);
}

void PageView::setZoomMode(ZoomMode mode)
{
    m_mode = mode;
    layOut();
}

double PageView::dotsPerMm() const
{
    // Logical dots per inch over 25.4 mm per inch: 96 dpi gives about 3.78 pixels per millimetre.
    return viewport()->logicalDpiX() / 25.4;
}

QSize PageView::pageSizeInPixels() const
{
    const QSizeF mm = m_pages->setup().pageSizeMm();
    return QSize(qRound(mm.width() * dotsPerMm() * m_zoom), qRound(mm.height() * dotsPerMm() * m_zoom));
}

void PageView::layOut()
{
    const QSizeF mm = m_pages->setup().pageSizeMm();
    const QSize room = viewport()->size() - QSize(2 * gap, 2 * gap);
    // A degenerate page, or a viewport no larger than the border, keeps the previous zoom.
    if (mm.width() > 0 && mm.height() > 0 && room.width() > 0 && room.height() > 0) {
        // Example: a 210 mm wide page at 96 dpi is about 793.7 pixels; a 1000-pixel viewport
        // leaves 976, so the zoom is about 1.23. FitInView takes the smaller of the width and
        // height ratios.
        const double toWidth = room.width() / (mm.width() * dotsPerMm());
        if (m_mode == ZoomMode::FitToWidth)
            m_zoom = toWidth;
        else if (m_mode == ZoomMode::FitInView)
            m_zoom = std::min(toWidth, room.height() / (mm.height() * dotsPerMm()));
    }
    const QSize content = pageSizeInPixels() + QSize(2 * gap, 2 * gap);
    const QSize view = viewport()->size();
    // Each range is how far the page and its border reach beyond the view, and zero when they fit.
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, content.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(std::max(1, view.height() / 20));
    viewport()->update();
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    layOut();
}

void PageView::scrollContentsBy(int, int)
{
    // paintEvent reads the scroll bar values itself, so a repaint is all scrolling needs.
    viewport()->update();
}

void PageView::paintEvent(QPaintEvent *)
{
    if (m_current <= 0)
        return;
    const QSize page = pageSizeInPixels();
    const QSize view = viewport()->size();
    // Centred while it is narrower than the view, scrolled otherwise.
    const int left = page.width() + 2 * gap <= view.width() ? (view.width() - page.width()) / 2
                                                            : gap - horizontalScrollBar()->value();
    const int top = gap - verticalScrollBar()->value();
    QPainter painter(viewport());
    painter.fillRect(QRect(QPoint(left, top), page), Qt::white);
    painter.setClipRect(QRect(QPoint(left, top), page));
    painter.translate(left, top);
    // The page is drawn in millimetres converted by dotsPerMm, and this scale adds the zoom on
    // top.
    painter.scale(m_zoom, m_zoom);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintPage(painter, *m_pages, m_page, m_images, dotsPerMm());
}

} // namespace report

// The preview's page area: one page of a page model at a time, zoomed to the width, the whole page
// or a factor. It reads a page (and its pictures) back from the page cache only when the page is
// shown, so a long report that spilled to its temporary file stays there while it is previewed.
// Painting reads no file and cannot fail; turning to a page can (the spill file), and throws then.
#pragma once

#include "platform/report/PageModel.h"

#include <QAbstractScrollArea>

#include <memory>

namespace report {

class PageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class ZoomMode { FitToWidth, FitInView, Custom };

    explicit PageView(std::shared_ptr<const PageModel> pages, QWidget *parent = nullptr);

    int pageCount() const;
    // 1-based; 0 only while the model has no page.
    int currentPage() const { return m_current; }
    // Clamped to the pages there are.
    void setCurrentPage(int page);

    ZoomMode zoomMode() const { return m_mode; }
    // 1 shows the page at its true size on the screen.
    double zoomFactor() const { return m_zoom; }
    void fitToWidth();
    void fitInView();
    void setZoomFactor(double factor);

Q_SIGNALS:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    double dotsPerMm() const;
    QSize pageSizeInPixels() const;
    void setZoomMode(ZoomMode mode);
    void layOut();

    std::shared_ptr<const PageModel> m_pages;
    Page m_page;
    QHash<qint32, QImage> m_images;
    int m_current = 0;
    ZoomMode m_mode = ZoomMode::FitToWidth;
    double m_zoom = 1;
};

} // namespace report

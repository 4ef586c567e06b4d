// Places generated bands on pages: page header, page style and footer around them, page breaks,
// page numbers (restarted by groups), keep-together groups moved whole to a new page where they
// fit, and bands taller than a page split between items. It never fires a data event: everything
// it places was generated once, so moving a band to another page recalculates nothing.
#pragma once

#include "platform/report/BandOutput.h"

#include <functional>

namespace report {

class Paginator
{
public:
    struct PageBands
    {
        // Generate the page-style, page-header and page-footer bands for a page, in the data context given.
        std::function<BandOutput(const SnapshotPtr &)> style, header, footer;
        double footerHeight = 0;
        std::function<void(int pages)> pageMade; // after each page, with the pages made so far
    };

    Paginator(PageModel &model, PageBands pageBands, int knownPageCount);

    void place(BandOutput output);
    void beginKeep();
    void endKeep();
    // Closes the last page; a report that placed nothing still gets its one page.
    void finish();

private:
    void put(BandOutput output);
    void putOnPage(BandOutput &output);
    void startPage(const SnapshotPtr &context);
    void endPage();
    double remaining() const { return m_bodyBottom - m_y; }
    double freshBodyHeight() const;
    void appendItems(std::vector<PageItem> &items, double x0, double y0);

    PageModel &m_model;
    PageBands m_bands;
    int m_knownPageCount;
    double m_pageHeight;
    double m_marginTop;
    double m_marginLeft;
    double m_marginBottom;
    Page m_page;
    bool m_open = false;
    bool m_hasBody = false;
    double m_y = 0;
    double m_bodyBottom = 0;
    double m_lastHeaderHeight = 0;
    int m_number = 0;
    bool m_restartNumbering = false;
    SnapshotPtr m_lastContext;
    std::vector<BandOutput> m_kept;
    int m_keepDepth = 0;
};

} // namespace report

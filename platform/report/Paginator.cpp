/*
 * Fills a page model's pages with band outputs in the order they are placed. place holds bands
 * back while a keep group is open; put opens pages, breaks before bands that ask for it or don't
 * fit, and splits bands taller than the room left. startPage and endPage add the style, header and
 * footer bands and fill in page numbers. The open page, its y position and the numbering live in
 * members shared by these steps, and finish must come last to close the final page.
 */
#include "platform/report/Paginator.h"

#include <algorithm>

namespace report {

namespace {
constexpr double epsilon = 1e-6;
}

Paginator::Paginator(PageModel &model, PageBands pageBands, int knownPageCount)
    : m_model(model), m_bands(std::move(pageBands)), m_knownPageCount(knownPageCount)
{
    const PageSetup &setup = model.setup();
    // Height with orientation applied.
    m_pageHeight = setup.pageSizeMm().height();
    m_marginTop = setup.marginsMm.top();
    m_marginLeft = setup.marginsMm.left();
    m_marginBottom = setup.marginsMm.bottom();
}

void Paginator::place(BandOutput output)
{
    if (m_keepDepth > 0)
        m_kept.push_back(std::move(output));
    else
        put(std::move(output));
}

void Paginator::beginKeep()
{
    ++m_keepDepth;
}

void Paginator::endKeep()
{
    // Nested groups only count; only the outermost end places the held bands.
    if (m_keepDepth == 0 || --m_keepDepth > 0)
        return;
    std::vector<BandOutput> kept = std::move(m_kept);
    m_kept.clear();
    double total = 0;
    for (const BandOutput &output : kept)
        total += output.height;
    const bool breaksItself = !kept.empty() && kept.front().newPageBefore;
    // The group moves to a new page only when the page already has body, the group does not break
    // by itself, and it doesn't fit here but fits a fresh body. Example: 40 mm left, 60 mm group,
    // 200 mm fresh body: new page. A 250 mm group stays and is split.
    if (m_open && m_hasBody && !breaksItself && total > remaining() + epsilon
        && total <= freshBodyHeight() + epsilon)
        endPage();
    for (BandOutput &output : kept)
        put(std::move(output));
}

double Paginator::freshBodyHeight() const
{
    // Uses the last header's height. Example: 297 mm page, 6.35 mm margins, 10 mm footer, 20 mm
    // header: 254.3 mm.
    return m_pageHeight - m_marginBottom - m_bands.footerHeight - m_marginTop - m_lastHeaderHeight;
}

void Paginator::put(BandOutput output)
{
    // A break asked for on a page with no body yet reuses that page and leaves no blank one.
    if (m_open && output.newPageBefore && m_hasBody)
        endPage();
    const SnapshotPtr &opening = output.openingContext ? output.openingContext : output.context;
    if (!m_open)
        startPage(opening);
    // On a page with no body the page itself becomes number 1; otherwise the next page started
    // restarts at 1.
    if (output.resetPageNumber) {
        if (!m_hasBody)
            m_page.number = m_number = 1;
        else
            m_restartNumbering = true;
    }
    // A band that doesn't fit goes whole to a new page, unless the page is still empty.
    if (output.height > remaining() + epsilon && m_hasBody) {
        endPage();
        startPage(opening);
    }
    // Taller than a whole page: split it between items, page after page. A page whose header
    // leaves no room at all takes the band overflowing rather than splitting it forever.
    while (output.height > remaining() + epsilon && remaining() > epsilon) {
        // The cut starts at the room left and rises to the top of any item crossing it, so no item
        // is sliced. Example: 100 mm left, an item at y 90 and 20 mm high: the cut is 90 and the
        // item opens the next page.
        double cut = std::max(0.0, remaining());
        for (const PageItem &item : output.items)
            if (item.y < cut - epsilon && item.y + item.height > cut + epsilon)
                cut = std::min(cut, double(item.y));
        // At least a millimetre a page, so that no layout can ask for endless pages.
        if (cut < 1.0)
            cut = std::max(1.0, remaining());
        BandOutput rest;
        rest.context = output.context;
        rest.height = output.height - cut;
        std::vector<PageItem> here;
        for (PageItem &item : output.items) {
            if (item.y < cut - epsilon) {
                here.push_back(std::move(item));
            } else {
                // Items from the cut down move up by it, so the rest starts at its own top.
                item.y -= float(cut);
                rest.items.push_back(std::move(item));
            }
        }
        BandOutput first;
        first.height = cut;
        first.items = std::move(here);
        first.context = output.context;
        putOnPage(first);
        endPage();
        // Continuation pages open with the band's own context, not its opening one.
        startPage(output.context);
        output = std::move(rest);
    }
    putOnPage(output);
}

void Paginator::putOnPage(BandOutput &output)
{
    // Band items are relative to the band's top and are moved to the current position.
    appendItems(output.items, 0, m_y);
    m_y += output.height;
    m_hasBody = true;
    m_lastContext = output.context;
}

void Paginator::appendItems(std::vector<PageItem> &items, double x0, double y0)
{
    for (PageItem &item : items) {
        item.x += float(x0);
        item.y += float(y0);
        m_page.items.push_back(std::move(item));
    }
}

void Paginator::startPage(const SnapshotPtr &context)
{
    m_page = Page();
    m_number = m_restartNumbering ? 1 : m_number + 1;
    m_restartNumbering = false;
    m_page.number = m_number;
    m_open = true;
    m_hasBody = false;
    if (m_bands.style) {
        BandOutput style = m_bands.style(context);
        // Placed at the top margin without moving m_y, so the style lies behind the header and
        // body.
        appendItems(style.items, 0, m_marginTop);
    }
    m_y = m_marginTop;
    if (m_bands.header) {
        BandOutput header = m_bands.header(context);
        appendItems(header.items, 0, m_y);
        m_y += header.height;
        m_lastHeaderHeight = header.height;
    }
    m_bodyBottom = m_pageHeight - m_marginBottom - m_bands.footerHeight;
    m_lastContext = context;
}

void Paginator::endPage()
{
    if (m_bands.footer) {
        // The footer gets the context of the last band placed on the page.
        BandOutput footer = m_bands.footer(m_lastContext);
        appendItems(footer.items, 0, m_bodyBottom);
    }
    for (PageItem &item : m_page.items) {
        if (item.flags & PageItem::PageNumber)
            item.text = item.text.arg(m_page.number);
        else if (item.flags & PageItem::PageCount)
            item.text = item.text.arg(m_knownPageCount);
        // Cleared so that the page's texts are substituted only once.
        item.flags = 0;
    }
    m_model.appendPage(std::move(m_page));
    m_page = Page();
    m_open = false;
    if (m_bands.pageMade)
        m_bands.pageMade(m_model.pageCount());
}

void Paginator::finish()
{
    if (m_keepDepth > 0) {
        // Groups still open at the end are closed as if the outermost one ended.
        m_keepDepth = 1;
        endKeep();
    }
    // A report that placed nothing still gets one page with its page bands.
    if (!m_open && m_model.pageCount() == 0)
        startPage(m_lastContext);
    if (m_open)
        endPage();
}

} // namespace report

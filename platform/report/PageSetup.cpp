#include "platform/report/PageSetup.h"

#include <QPageSize>

namespace report {

PageSetup PageSetup::letter()
{
    return {};
}

PageSetup PageSetup::a4()
{
    PageSetup setup;
    setup.paperMm = {210, 297};
    return setup;
}

PageSetup PageSetup::custom(double widthMm, double heightMm)
{
    PageSetup setup;
    setup.paperMm = {widthMm, heightMm};
    return setup;
}

QSizeF PageSetup::pageSizeMm() const
{
    return orientation == QPageLayout::Landscape ? paperMm.transposed() : paperMm;
}

QSizeF PageSetup::printableSizeMm() const
{
    const QSizeF page = pageSizeMm();
    return {page.width() - marginsMm.left() - marginsMm.right(),
            page.height() - marginsMm.top() - marginsMm.bottom()};
}

QPageLayout PageSetup::pageLayout() const
{
    // Exact match keeps label and cheque sizes as given instead of snapping to a near standard. The
    // pages are painted from the paper's corner (full page), the margins included; the margins are
    // passed on so that a printer or PDF reader knows them.
    const QPageSize size(paperMm, QPageSize::Millimeter, documentName, QPageSize::ExactMatch);
    QPageLayout layout(size, orientation, marginsMm, QPageLayout::Millimeter, QMarginsF());
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

} // namespace report

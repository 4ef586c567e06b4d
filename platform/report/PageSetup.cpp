#include "platform/report/PageSetup.h"

#include <QLocale>
#include <QPageSize>
#include <QPrinterInfo>

#include <algorithm>

namespace report {

namespace {

std::function<QSizeF()> &printerPaperSource()
{
    static std::function<QSizeF()> source;
    return source;
}

// Asking the print system can take a while (network printers): once a run.
QSizeF systemPrinterPaperMm()
{
    static const QSizeF paper = [] {
        const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
        const QPageSize size = printer.isNull() ? QPageSize() : printer.defaultPageSize();
        return size.isValid() ? size.size(QPageSize::Millimeter) : QSizeF();
    }();
    return paper;
}

} // namespace

QSizeF defaultPaperMm()
{
    const auto &source = printerPaperSource();
    const QSizeF printer = source ? source() : systemPrinterPaperMm();
    return printer.isEmpty() ? localePaperMm(QLocale()) : printer;
}

QSizeF localePaperMm(const QLocale &locale)
{
    static constexpr QLocale::Territory letter[] = {
        QLocale::UnitedStates, QLocale::Canada,     QLocale::Mexico,     QLocale::Philippines, QLocale::PuertoRico,
        QLocale::Belize,       QLocale::Chile,      QLocale::Colombia,   QLocale::CostaRica,   QLocale::ElSalvador,
        QLocale::Guatemala,    QLocale::Nicaragua,  QLocale::Panama,     QLocale::Venezuela};
    return std::find(std::begin(letter), std::end(letter), locale.territory()) != std::end(letter)
               ? PageSetup::letter().paperMm
               : PageSetup::a4().paperMm;
}

void setPrinterPaperSource(std::function<QSizeF()> source)
{
    printerPaperSource() = std::move(source);
}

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

PageSetup PageSetup::defaultPaper()
{
    PageSetup setup;
    setup.paperMm = defaultPaperMm();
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

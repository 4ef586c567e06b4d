// Paper, orientation, margins and print-job name of a report, all in millimetres.
// Sizes are given as the paper is defined (portrait width x height); orientation turns the page.
#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

namespace report {

struct PageSetup
{
    QSizeF paperMm{215.9, 279.4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{6.35, 6.35, 6.35, 6.35};
    QString documentName;

    static PageSetup letter();
    static PageSetup a4();
    static PageSetup custom(double widthMm, double heightMm);

    // The page as printed, orientation applied.
    QSizeF pageSizeMm() const;
    // The printable area's width and height inside the margins.
    QSizeF printableSizeMm() const;
    QPageLayout pageLayout() const;

    friend bool operator==(const PageSetup &, const PageSetup &) = default;
};

} // namespace report

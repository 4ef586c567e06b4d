// Paper, orientation, margins and print-job name of a report, all in millimetres.
// Sizes are given as the paper is defined (portrait width x height); orientation turns the page.
#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

#include <functional>

class QLocale;

namespace report {

struct PageSetup
{
    QSizeF paperMm{215.9, 279.4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{6.35, 6.35, 6.35, 6.35};
    QString documentName;

    static PageSetup letter();
    static PageSetup a4();
    // For a layout that names no paper: the default paper (defaultPaperMm), with letter()'s margins.
    static PageSetup defaultPaper();
    static PageSetup custom(double widthMm, double heightMm);

    // The page as printed, orientation applied.
    QSizeF pageSizeMm() const;
    // The printable area's width and height inside the margins.
    QSizeF printableSizeMm() const;
    QPageLayout pageLayout() const;

    friend bool operator==(const PageSetup &, const PageSetup &) = default;
};

// The paper of the system's default printer; without a printer, the locale's (QLocale()).
QSizeF defaultPaperMm();
// Letter in the territories that use it (the United States, Canada, Mexico, the Philippines and others
// of the Americas), A4 everywhere else: Hong Kong, Taiwan and China among them.
QSizeF localePaperMm(const QLocale &locale);
// Where defaultPaperMm() learns the printer's paper, an empty size meaning no printer: the system's
// default printer, asked once, unless a source is set here (tests do; an empty function puts it back).
void setPrinterPaperSource(std::function<QSizeF()> source);

} // namespace report

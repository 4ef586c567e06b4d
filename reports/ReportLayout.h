// The parts every built-in report layout shares: the page header with the company's name, the title,
// "Print Range:" with ppLabelPrintRange and, for money reports, "Currency:" with the company's currency;
// the page footer with "Printed at:" and "Page:"; column captions. Captions are keys of the section
// ReportCaptions of ondrel.Lan (the English text is the key), translated when the report generates.
#pragma once

#include "platform/lang/Key.h"
#include "platform/report/Report.h"

#include <initializer_list>
#include <optional>

namespace reports {

inline constexpr const char *captionSection = "ReportCaptions";
inline const QString amountFormat = QStringLiteral("#,0.00;(#,0.00)");

// The caption of a key of ReportCaptions in the current language; any other text as it stands.
QString reportCaption(const QString &caption);

// A caption label whose text is the key's name, translated at generation.
report::Label &addCaption(report::Band &band, const QString &name, const QRectF &rectMm, const lang::Key &key,
                          Qt::Alignment alignment = Qt::AlignLeft);

struct ColumnCaption
{
    lang::Key key;
    QRectF rectMm;
    Qt::Alignment alignment = Qt::AlignLeft;
};

struct CommonLayout
{
    QString companyPipeline;
    lang::Key title;
    bool money = true;                    // "Currency:" with the company's currency code
    std::vector<ColumnCaption> columns;   // under the print range, with a rule below them
    double columnRows = 1;                // caption rows the columns take
    // Paper, orientation and margins; the print job is named after the title. A layout that names no
    // paper is drawn on Letter and printed on the default paper (fitToDefaultPaper).
    report::PageSetup page = report::PageSetup::letter();
    std::optional<lang::Key> footerCaption = std::nullopt; // before the print time; "Printed at:" by default
};

// A right-aligned sum of `field` over `pipeline`, reset by `resetGroup` (empty: the report's sum).
report::DBCalc &addSum(report::Band &band, const QString &name, const QRectF &rectMm, const QString &pipeline,
                       const QString &field, const QString &format = amountFormat, const QString &resetGroup = {});

struct SumColumn
{
    const char *field;
    QRectF rectMm;
};
// A rule across the columns, then under it each field's sum over `pipeline`, named prefix + field (the
// rule prefix + "Line"), reset by `resetGroup` (empty: the report's sums).
void addSums(report::Band &band, const QString &prefix, const QString &pipeline, std::initializer_list<SumColumn> columns,
             const QString &resetGroup);

// The page as the layout sets it (Letter portrait, 6.35 mm margins unless told otherwise); header and
// footer bands as above.
void buildCommonLayout(report::Report &report, const CommonLayout &layout);

// A built-in layout that names no paper is drawn on Letter. Called once it is complete, this puts it on
// the default paper (report::defaultPaperMm) in its orientation and margins, and fits the drawing to that
// paper's printable area: every left edge and width scaled by the ratio of the printable widths (the page
// style's tops and heights by the ratio of the heights), so that the columns keep their places between
// the margins; texts keep their size and pictures theirs. A layout on any other paper is left as it is.
void fitToDefaultPaper(report::Report &report);
// The width inside the margins.
double printableWidth(const report::Report &report);

} // namespace reports

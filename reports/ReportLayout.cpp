/*
 * Builds the parts shared by built-in report layouts and moves Letter drawings onto the default
 * paper. buildCommonLayout sets the page, installs reportCaption as the report's translate hook,
 * and fills the page header and footer. The labels it adds hold key names, which are turned into
 * text only when the report generates. addCaption, addSum and addSums place labels and running
 * sums on any band. fitToDefaultPaper walks the page style, the page bands, the main section's
 * bands and groups, and nested subreports, rescaling component rectangles. It scales only what
 * exists, so it must run after the layout is complete.
 */
#include "reports/ReportLayout.h"

#include "platform/lang/Translator.h"

namespace reports {

using namespace report;

namespace {

// These names are what caption labels store. reportCaption looks them up in the ReportCaptions
// section at generation.
const lang::Key printRangeKey = LANG_KEY_IN("ReportCaptions", "Print Range:");
const lang::Key currencyKey = LANG_KEY_IN("ReportCaptions", "Currency:");
const lang::Key printedAtKey = LANG_KEY_IN("ReportCaptions", "Printed at:");
const lang::Key pageKey = LANG_KEY_IN("ReportCaptions", "Page:");

// Millimetres per caption or text row; the vertical positions below are multiples of it.
constexpr double rowHeight = 5;

} // namespace

// Looks the text up in the Main catalog under captionSection, in the language the translator
// currently has. It is called at generation time, so a language change takes effect on the next
// run.
QString reportCaption(const QString &caption)
{
    const lang::Translator &translator = lang::translator();
    return translator.store(lang::Catalog::Main)
        .text(QString::fromLatin1(captionSection), caption, translator.language());
}

// The label holds the key's name rather than translated text, so the layout stays language-neutral
// until the report's translate hook runs.
Label &addCaption(Band &band, const QString &name, const QRectF &rectMm, const lang::Key &key,
                  Qt::Alignment alignment)
{
    Label &label = band.addLabel(name, rectMm, QString::fromLatin1(key.name));
    label.alignment = alignment;
    return label;
}

void addSums(Band &band, const QString &prefix, const QString &pipeline, std::initializer_list<SumColumn> columns,
             const QString &resetGroup)
{
    // The rule runs from the first column's left edge to the last column's right edge. Columns
    // must therefore be listed left to right, and at least one must be given. For example, columns
    // at 100–125 and 130–155 mm give a rule at x 100, 55 mm wide, 0.5 mm down. The sums sit 1.5 mm
    // below the column rectangles, under the rule.
    const double left = columns.begin()->rectMm.left(), right = (columns.end() - 1)->rectMm.right();
    band.add<Shape>(prefix + QStringLiteral("Line"), {left, 0.5, right - left, 0}).form = Shape::Form::HorizontalLine;
    for (const SumColumn &column : columns)
        addSum(band, prefix + QLatin1String(column.field), column.rectMm.translated(0, 1.5), pipeline,
               QString::fromLatin1(column.field), amountFormat, resetGroup);
}

DBCalc &addSum(Band &band, const QString &name, const QRectF &rectMm, const QString &pipeline, const QString &field,
               const QString &format, const QString &resetGroup)
{
    auto &sum = band.add<DBCalc>(name, rectMm);
    sum.pipeline = pipeline;
    sum.field = field;
    sum.resetGroup = resetGroup;
    sum.displayFormat = format;
    sum.alignment = Qt::AlignRight;
    return sum;
}

double printableWidth(const Report &report)
{
    return report.page.printableSizeMm().width();
}

namespace {

void scaleBand(Band &band, double kx, double ky);

void scaleSection(Section &section, double kx, double ky)
{
    for (Band *band : {&section.title, &section.detail, &section.summary})
        scaleBand(*band, kx, ky);
    for (Group &group : section.groups) {
        scaleBand(group.header, kx, ky);
        scaleBand(group.footer, kx, ky);
    }
}

// Every rectangle's position is scaled. Its size is scaled too, except for images, which keep
// their size. For example, with kx 0.97 a text at left 100 mm, 40 mm wide, moves to 97 mm and
// becomes 38.8 mm wide. A subreport's child section is scaled by the same factors, recursively.
void scaleBand(Band &band, double kx, double ky)
{
    for (const auto &component : band.items) {
        QRectF &r = component->rect;
        const bool picture = component->kind() == ComponentKind::Image;
        r = QRectF(r.left() * kx, r.top() * ky, picture ? r.width() : r.width() * kx,
                   picture ? r.height() : r.height() * ky);
        if (auto *sub = componentCast<SubReport>(component.get()); sub && sub->child)
            scaleSection(*sub->child, kx, ky);
    }
}

} // namespace

void fitToDefaultPaper(Report &report)
{
    // Only a page whose paper size equals Letter's is refitted; any other paper is left unchanged.
    if (report.page.paperMm != PageSetup::letter().paperMm)
        return;
    // The printable area is measured before and after swapping only the paper size, so orientation
    // and margins carry over. For example, a printable width of 197.3 mm against 203.2 mm gives kx
    // ≈ 0.971.
    const QSizeF drawn = report.page.printableSizeMm();
    report.page.paperMm = defaultPaperMm();
    const QSizeF fitted = report.page.printableSizeMm();
    const double kx = fitted.width() / drawn.width();
    // When both width and height come out the same, there is nothing to scale.
    if (qFuzzyCompare(kx, 1.0) && qFuzzyCompare(fitted.height(), drawn.height()))
        return;
    // Only the page style is scaled vertically, since it is drawn against the whole page. The
    // other bands keep their heights and tops, and only their horizontal layout is scaled.
    scaleBand(report.pageStyle, kx, fitted.height() / drawn.height());
    for (Band *band : {&report.pageHeader, &report.pageFooter})
        scaleBand(*band, kx, 1);
    scaleSection(report.main, kx, 1);
}

void buildCommonLayout(Report &report, const CommonLayout &layout)
{
    report.page = layout.page;
    report.page.documentName = QString::fromLatin1(layout.title.name);
    report.translate = reportCaption;
    const double width = printableWidth(report);

    // The header height follows the caption rows. With two column rows the captions take 2×5+1 =
    // 11 mm, and the header is 23+11+1 = 35 mm high. With no columns it is 24 mm.
    const double columnsTop = 23;
    const double captionsHeight = layout.columns.empty() ? 0 : layout.columnRows * rowHeight + 1;
    Band &header = report.pageHeader;
    header = Band(QStringLiteral("ppHeaderBand1"), columnsTop + captionsHeight + 1);
    auto &company = header.addDBText(QStringLiteral("ppDBTextCompanyName"), {0, 0, width, 7},
                                     layout.companyPipeline, QStringLiteral("EName"));
    company.font.pointSize = 12;
    company.font.bold = true;
    company.alignment = Qt::AlignHCenter;
    auto &title = addCaption(header, QStringLiteral("ppLabelTitle"), {0, 8, width, 6}, layout.title, Qt::AlignHCenter);
    title.font.pointSize = 11;
    title.font.bold = true;
    addCaption(header, QStringLiteral("ppLabelPrintRangeCaption"), {0, 16, 24, rowHeight}, printRangeKey);
    // Left empty and excluded from translation: the dialog fills it at run time with the
    // print-range text.
    header.addLabel(QStringLiteral("ppLabelPrintRange"), {25, 16, 120, rowHeight}, QString()).translate = false;
    if (layout.money) {
        // Anchored to the right margin, so it follows the printable width: 50 mm from the right
        // edge for the caption, the last 29 mm for the code.
        addCaption(header, QStringLiteral("ppLabelCurrency"), {width - 50, 16, 20, rowHeight}, currencyKey);
        header.addDBText(QStringLiteral("ppDBTextCurCode"), {width - 29, 16, 29, rowHeight}, layout.companyPipeline,
                         QStringLiteral("CurCode"));
    }
    int n = 0;
    for (const ColumnCaption &column : layout.columns) {
        QRectF rect = column.rectMm;
        rect.translate(0, columnsTop);
        // Captions are numbered ppLabelColumn1, 2, … in the order given, and shifted down by
        // columnsTop from their band-relative rectangles.
        addCaption(header, QStringLiteral("ppLabelColumn%1").arg(++n), rect, column.key, column.alignment).font.bold =
            true;
    }
    if (!layout.columns.empty())
        header.add<Shape>(QStringLiteral("ppLineHeader"), {0, columnsTop + captionsHeight, width, 0}).form =
            Shape::Form::HorizontalLine;

    Band &footer = report.pageFooter;
    // The footer is an 8 mm band: a rule at 0.5 mm, then print time on the left and page number on
    // the right, both 2 mm down.
    footer = Band(QStringLiteral("ppFooterBand1"), 8);
    footer.add<Shape>(QStringLiteral("ppLineFooter"), {0, 0.5, width, 0}).form = Shape::Form::HorizontalLine;
    addCaption(footer, QStringLiteral("ppLabelPrintedAt"), {0, 2, 22, rowHeight},
               layout.footerCaption.value_or(printedAtKey));
    footer.add<SystemVariable>(QStringLiteral("ppSystemVariablePrintDate"), {23, 2, 50, rowHeight}).what =
        SystemVariable::What::PrintDateTime;
    addCaption(footer, QStringLiteral("ppLabelPage"), {width - 35, 2, 14, rowHeight}, pageKey);
    auto &page = footer.add<SystemVariable>(QStringLiteral("ppSystemVariablePage"), {width - 20, 2, 20, rowHeight});
    page.what = SystemVariable::What::PageNumber;
    page.alignment = Qt::AlignRight;
}

} // namespace reports

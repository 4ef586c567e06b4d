/*
 * Builds the shared parts of the built-in document layouts, in millimetres on a 4.5 mm row: column
 * heads over the detail band, the company letterhead, captioned fields and columns, the customer
 * block, a title and a page-number footer. Most helpers take a y and return the y below what they
 * added, so a caller can chain them down one band. setDocumentPage installs printCaption as the
 * report's translator, which looks in the DocumentPrint section first and falls back to the report
 * captions.
 */
#include "documents/print/DocumentPrintLayout.h"

#include "platform/lang/Translator.h"
#include "reports/ReportLayout.h"

namespace documents {

using namespace report;

namespace {

constexpr double rowHeight = 4.5;

} // namespace

QString printCaption(const QString &caption)
{
    const lang::Translator &translator = lang::translator();
    const QString text = translator.store(lang::Catalog::Main)
                             .text(QString::fromLatin1(printCaptionSection), caption, translator.language());
    // A result equal to the caption counts as no DocumentPrint entry; reportCaption then decides
    // the text.
    return text == caption ? reports::reportCaption(caption) : text;
}

void addLineColumns(Report &report, Band &head, double y, double width, const QString &lines, double rightFrom,
                    std::initializer_list<LineColumn> columns)
{
    // Replaces any earlier detail band of the main section; each column adds one field to this new
    // band.
    Band &detail = report.main.detail = Band(QStringLiteral("ppDetailBand1"), rowHeight);
    int n = 0;
    for (const LineColumn &c : columns) {
        // Caption and field share the alignment: with rightFrom 120, a column at x 130 is
        // right-aligned and one at x 60 left-aligned.
        const Qt::Alignment align = c.x >= rightFrom ? Qt::AlignRight : Qt::AlignLeft;
        // ++n numbers the captions from 1 in list order: ppLabelColumn1, ppLabelColumn2, and so
        // on.
        reports::addCaption(head, QStringLiteral("ppLabelColumn%1").arg(++n), {c.x, y, c.w, rowHeight}, c.caption, align)
            .font.bold = true;
        detail
            .addDBText(QStringLiteral("ppDBText") + QLatin1String(c.field), {c.x, 0, c.w, rowHeight}, lines,
                       QLatin1String(c.field), c.format ? *c.format : QString())
            .alignment = align;
    }
    // The rule lies 5 mm below y, just under the 4.5 mm caption row; the head ends 1 mm below the
    // rule, at y + 6.
    head.add<Shape>(QStringLiteral("ppLineColumns"), {0, y + 5, width, 0}).form = Shape::Form::HorizontalLine;
    head.height = y + 6;
}

void setDocumentPage(Report &report, const PageSetup &paper, const QString &documentName)
{
    report.page = paper;
    report.page.documentName = documentName;
    report.translate = printCaption;
}

double addLetterhead(Band &band, const QString &companyPipeline, double width)
{
    DBText &name = band.addDBText(QStringLiteral("ppDBTextCompanyName"), {0, 0, width, 6}, companyPipeline,
                                  QStringLiteral("EName"));
    name.font.pointSize = 13;
    name.font.bold = true;
    name.alignment = Qt::AlignHCenter;
    // Address rows start 0.5 mm under the 6 mm name; three rows bring y to 6.5 + 13.5 = 20, and 21
    // is returned.
    double y = 6.5;
    for (const char *field : {"EAdd1", "EAdd2", "EAdd3"}) {
        band.addDBText(QStringLiteral("ppDBTextCompany") + QLatin1String(field), {0, y, width, rowHeight},
                       companyPipeline, QLatin1String(field))
            .alignment = Qt::AlignHCenter;
        y += rowHeight;
    }
    return y + 1;
}

void addCaptionedField(Band &band, const QString &name, double x, double y, double captionWidth, double fieldWidth,
                       const lang::Key &caption, const QString &pipeline, const QString &field,
                       const QString &displayFormat)
{
    reports::addCaption(band, QStringLiteral("ppLabel") + name, {x, y, captionWidth, rowHeight}, caption);
    // The field starts where the caption ends, at x + captionWidth.
    band.addDBText(QStringLiteral("ppDBText") + name, {x + captionWidth, y, fieldWidth, rowHeight}, pipeline, field,
                   displayFormat);
}

double addCaptionedColumn(Band &band, double x, double y, double captionWidth, double fieldWidth,
                          const QString &pipeline, std::initializer_list<CaptionedField> rows)
{
    for (const CaptionedField &row : rows) {
        addCaptionedField(band, QLatin1String(row.name), x, y, captionWidth, fieldWidth, row.caption, pipeline,
                          QLatin1String(row.field));
        y += rowHeight;
    }
    return y;
}

double addCustomerAddress(Band &band, double y, const QString &header, const QString &customer,
                          const QString &address, const QString &addressPrefix,
                          std::initializer_list<const char *> addressFields)
{
    // Each later row adds 4.5 to y inside its rectangle: from y 40 with three address fields, the
    // name sits at 44.5 and the addresses at 49, 53.5 and 58, and 62.5 is returned.
    band.addDBText(QStringLiteral("ppDBTextClientCode"), {0, y, 30, 4.5}, header, QStringLiteral("ClientCode"));
    band.addDBText(QStringLiteral("ppDBTextClientName"), {0, y += 4.5, 110, 4.5}, customer, QStringLiteral("EName"));
    for (const char *field : addressFields)
        band.addDBText(QStringLiteral("ppDBText") + addressPrefix + QLatin1String(field), {0, y += 4.5, 110, 4.5},
                       address, QLatin1String(field));
    return y + 4.5;
}

double addTitle(Band &band, double y, double width, const lang::Key &title)
{
    Label &label = reports::addCaption(band, QStringLiteral("ppLabelTitle"), {0, y, width, 6}, title, Qt::AlignHCenter);
    label.font.pointSize = 12;
    label.font.bold = true;
    // Reserves 8 mm: the 6 mm label and a 2 mm gap.
    return y + 8;
}

void addPageNumberFooter(Report &report)
{
    // Placed from the printable width: the 14 mm label ends 18 mm from the right edge and the
    // number fills the last 17 mm, leaving 1 mm between them.
    const double width = report.page.printableSizeMm().width();
    report.pageFooter = Band(QStringLiteral("ppFooterBand1"), 5);
    reports::addCaption(report.pageFooter, QStringLiteral("ppLabelPage"), {width - 32, 0, 14, rowHeight},
                        LANG_KEY_IN("ReportCaptions", "Page:"), Qt::AlignRight);
    auto &page = report.pageFooter.add<SystemVariable>(QStringLiteral("ppSystemVariablePage"),
                                                       {width - 17, 0, 17, rowHeight});
    page.what = SystemVariable::What::PageNumber;
    page.alignment = Qt::AlignRight;
}

} // namespace documents

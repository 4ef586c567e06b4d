/*
 * Builds the statement layout: a Letter page framed by a rectangle on the page style, a fixed 84
 * mm page header, an empty footer, and a main section reduced to one group on ClientCode that
 * starts a new page and restarts page numbering. The header holds the company's name and address,
 * the title, the customer's block on the left, the issue date, page and currency on the right, and
 * the column captions at its foot. The returned group is where the caller adds its bands.
 */
#include "reports/StatementLayout.h"

#include "platform/report/Component.h"

namespace reports {

using namespace report;

namespace {

constexpr double rowHeight = 5;

} // namespace

Group &buildStatementLayout(Report &report, const StatementLayout &layout)
{
    report.page = PageSetup::letter();
    report.page.documentName = QStringLiteral("STATEMENT");
    report.translate = reportCaption;
    const double width = printableWidth(report);
    const QString &company = layout.companyPipeline;
    const QString &customer = layout.customerPipeline;

    report.pageStyle = Band(QStringLiteral("pageStyle"));
    // The frame fills the printable area, so it follows the page's margins.
    report.pageStyle.add<Shape>(QStringLiteral("ppShapeFrame"), {0, 0, width, report.page.printableSizeMm().height()})
        .form = Shape::Form::Rectangle;

    Band &header = report.pageHeader;
    // The header height is fixed rather than computed from its contents, and the column captions
    // are placed from its bottom. The running y ends at 41 mm for the customer block, whose last
    // line sits at 61–66 mm. Anything added above must stay clear of 75 mm, where the caption rule
    // lies.
    header = Band(QStringLiteral("ppHeaderBand1"), 84);
    auto &name = header.addDBText(QStringLiteral("ppDBTextCompanyName"), {2, 2, width - 4, 7}, company,
                                  QStringLiteral("EName"));
    name.font.pointSize = 12;
    name.font.bold = true;
    name.alignment = Qt::AlignHCenter;
    double y = 9;
    for (const char *field : {"EAdd1", "EAdd2", "EAdd3"}) {
        header.addDBText(QStringLiteral("ppDBTextCompany") + QLatin1String(field), {2, y, width - 4, rowHeight},
                         company, QString::fromLatin1(field))
            .alignment = Qt::AlignHCenter;
        y += rowHeight;
    }
    // Telephone and fax sit either side of the page centre, so they stay centred for any printable
    // width.
    const double half = width / 2;
    addCaption(header, QStringLiteral("ppLabelCompanyTel"), {half - 60, y, 18, rowHeight},
               LANG_KEY_IN("ReportCaptions", "Tel. No.:"));
    header.addDBText(QStringLiteral("ppDBTextCompanyTeleNo"), {half - 41, y, 40, rowHeight}, company,
                     QStringLiteral("TeleNo"));
    addCaption(header, QStringLiteral("ppLabelCompanyFax"), {half + 2, y, 18, rowHeight},
               LANG_KEY_IN("ReportCaptions", "Fax No.:"));
    header.addDBText(QStringLiteral("ppDBTextCompanyFaxNo"), {half + 21, y, 40, rowHeight}, company,
                     QStringLiteral("FaxNo"));
    y += rowHeight + 2;
    auto &title = addCaption(header, QStringLiteral("ppLabelTitle"), {2, y, width - 4, 7},
                             LANG_KEY_IN("ReportCaptions", "STATEMENT"), Qt::AlignHCenter);
    title.font.pointSize = 14;
    title.font.bold = true;
    y += 10;

    // The customer's block on the left, the issue date, page and currency on the right.
    const double top = y;
    addCaption(header, QStringLiteral("ppLabelTo"), {2, y, 10, rowHeight}, LANG_KEY_IN("ReportCaptions", "To:"));
    header.addDBText(QStringLiteral("ppDBTextEName"), {13, y, 110, rowHeight}, customer, QStringLiteral("EName"))
        .font.bold = true;
    y += rowHeight;
    for (const char *field : {"EAdd1", "EAdd2", "EAdd3"}) {
        header.addDBText(QStringLiteral("ppDBText") + QLatin1String(field), {13, y, 110, rowHeight}, customer,
                         QString::fromLatin1(field));
        y += rowHeight;
    }
    addCaption(header, QStringLiteral("ppLabelTel"), {13, y, 18, rowHeight}, LANG_KEY_IN("ReportCaptions", "Tel. No.:"));
    header.addDBText(QStringLiteral("ppDBTextTel1"), {32, y, 36, rowHeight}, customer, QStringLiteral("Tel1"));
    addCaption(header, QStringLiteral("ppLabelFax"), {70, y, 18, rowHeight}, LANG_KEY_IN("ReportCaptions", "Fax No.:"));
    header.addDBText(QStringLiteral("ppDBTextFax1"), {89, y, 36, rowHeight}, customer, QStringLiteral("Fax1"));

    // The right-hand column starts 62 mm before the right margin. The issue date is drawn in
    // ppLabelPrintRange, so the dialog's print-range caption appears there untranslated.
    const double right = width - 62;
    double r = top;
    addCaption(header, QStringLiteral("ppLabelIssueDate"), {right, r, 25, rowHeight},
               LANG_KEY_IN("ReportCaptions", "Issue Date:"));
    header.addLabel(QStringLiteral("ppLabelPrintRange"), {right + 26, r, 34, rowHeight}, QString()).translate = false;
    r += rowHeight;
    // Without the page number, the currency moves up into its row.
    if (layout.pageNumber) {
        addCaption(header, QStringLiteral("ppLabelPage"), {right, r, 25, rowHeight}, LANG_KEY_IN("ReportCaptions", "Page:"));
        header.add<SystemVariable>(QStringLiteral("ppSystemVariablePage"), {right + 26, r, 34, rowHeight}).what =
            SystemVariable::What::PageNumber;
        r += rowHeight;
    }
    addCaption(header, QStringLiteral("ppLabelCurrency"), {right, r, 25, rowHeight},
               LANG_KEY_IN("ReportCaptions", "Currency:"));
    header.addDBText(QStringLiteral("ppDBTextCurCode"), {right + 26, r, 34, rowHeight}, company,
                     QStringLiteral("CurCode"));

    // Here 84 − 5 − 3 = 76 mm: the rule above the captions lies at 75 mm and the rule below them
    // at 82 mm.
    const double columnsTop = header.height - rowHeight - 3;
    header.add<Shape>(QStringLiteral("ppLineColumnsTop"), {0, columnsTop - 1, width, 0}).form =
        Shape::Form::HorizontalLine;
    int n = 0;
    for (const ColumnCaption &column : layout.columns)
        addCaption(header, QStringLiteral("ppLabelColumn%1").arg(++n), column.rectMm.translated(0, columnsTop),
                   column.key, column.alignment)
            .font.bold = true;
    header.add<Shape>(QStringLiteral("ppLineHeader"), {0, columnsTop + rowHeight + 1, width, 0}).form =
        Shape::Form::HorizontalLine;

    // The footer band is replaced by an empty one, so no footer from an earlier layout remains.
    report.pageFooter = Band(QStringLiteral("ppFooterBand1"));
    Section &main = report.main;
    // The main section is reset, which drops any earlier groups and bands, so the vector holds
    // only this group.
    main = Section();
    // The group breaks on ClientCode, read from groupPipeline or, when that is empty, from the
    // customer pipeline.
    Group group(QStringLiteral("ppGroup1"), layout.groupPipeline.isEmpty() ? customer : layout.groupPipeline,
                QStringLiteral("ClientCode"));
    group.newPage = true;
    group.resetPageNumber = true;
    main.groups.push_back(std::move(group));
    // The reference points into main.groups and stays valid only until that vector is changed.
    return main.groups.back();
}

} // namespace reports

/*
 * Fills the contact list layout on top of the common layout. It replaces the main section with one
 * detail band per party record and adds, from the top, the code and names, three address lines,
 * then the shared contact rows followed by the caller's own rows. It lays these out two per line,
 * and the band height is derived from the row count.
 */
#include "reports/ContactList.h"

#include "platform/report/Component.h"
#include "platform/report/Report.h"
#include "reports/ReportLayout.h"

#include <vector>

using namespace report;

namespace reports {

void buildContactList(Report &report, const QString &companyPipeline, const lang::Key &title,
                      const QString &partyPipeline, const QString &codeField, std::initializer_list<ContactRow> ownRows)
{
    buildCommonLayout(report, {companyPipeline, title, false, {}});
    Section &main = report.main;
    // Resetting main drops anything buildCommonLayout put there before it is bound to the party
    // pipeline.
    main = Section();
    main.pipeline = partyPipeline;
    std::vector<ContactRow> rows = {
        {"ppLabelContact", LANG_KEY_IN("ReportCaptions", "Contact Person:"), "Contact1"},
        {"ppLabelDirectLine", LANG_KEY_IN("ReportCaptions", "Direct Line:"), "DirectLine"},
        {"ppLabelTel", LANG_KEY_IN("ReportCaptions", "Telephone No.:"), "Tel1"},
        {"ppLabelFax", LANG_KEY_IN("ReportCaptions", "Fax No.:"), "Fax1"},
        {"ppLabelEMail", LANG_KEY_IN("ReportCaptions", "e-mail:"), "EMail"},
        {"ppLabelURL", LANG_KEY_IN("ReportCaptions", "Web Site:"), "URL"},
    };
    // The caller's rows go after the six shared rows, so they fill the last places in the two
    // columns.
    rows.insert(rows.end(), ownRows);
    // Address lines from 7 mm, then two columns of contact rows below them.
    const double rowsTop = 23;
    // Rows pair up two per line, (n + 1) / 2 rounding up: with 8 or 7 rows, 4 lines give 23 + 20 +
    // 4 = 47 mm.
    const double height = rowsTop + double((rows.size() + 1) / 2) * 5 + 4;
    main.detail = Band(QStringLiteral("ppDetailBand1"), height);
    Band &detail = main.detail;
    // Each component is named "ppDBText" plus its field, e.g. "ppDBTextTel1", so a field can
    // appear only once per band.
    auto field = [&](const QString &fieldName, const QRectF &rect) -> DBText & {
        return detail.addDBText(QStringLiteral("ppDBText") + fieldName, rect, partyPipeline, fieldName);
    };
    field(codeField, {0, 1, 30, 5}).font.bold = true;
    field(QStringLiteral("EName"), {32, 1, 90, 5}).font.bold = true;
    field(QStringLiteral("CName"), {124, 1, 79, 5});
    const double captionWidth = 34, valueLeft = 36;
    addCaption(detail, QStringLiteral("ppLabelAddress"), {0, 7, captionWidth, 5}, LANG_KEY_IN("ReportCaptions", "Address:"));
    // Address lines at 7, 12 and 17 mm end at 22 mm, just above rowsTop.
    double top = 7;
    for (const char *line : {"EAdd1", "EAdd2", "EAdd3"}) {
        field(QString::fromLatin1(line), {valueLeft, top, 110, 5});
        top += 5;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Even rows go in the left column at 0, odd rows at 102 mm; row i sits on line i / 2.
        const double left = double(i % 2) * 102, rowTop = rowsTop + double(i / 2) * 5;
        addCaption(detail, QString::fromLatin1(rows[i].label), {left, rowTop, captionWidth, 5}, rows[i].caption);
        field(QString::fromLatin1(rows[i].field), {left + valueLeft, rowTop, 64, 5});
    }
    detail.add<Shape>(QStringLiteral("ppLineParty"), {0, height - 1, 203.2, 0}).form = Shape::Form::HorizontalLine;
    fitToDefaultPaper(report);
    report.keepAsBuiltIn();
}

} // namespace reports

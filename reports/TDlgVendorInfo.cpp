#include "reports/TDlgVendorInfo.h"

#include "data/dmMData.h"
#include "platform/report/Component.h"
#include "reports/ReportLayout.h"

using namespace report;
using namespace reports;

TDlgVendorInfo::TDlgVendorInfo(const ReportContext &context, QWidget *parent)
    : VendorListReport(context, QStringLiteral("DlgVendorInfo"), QStringLiteral("TDlgVendorInfo"),
                       LANG_KEY_IN("TDlgVendorInfo", "Caption"), parent)
{
    buildReport();
}

void TDlgVendorInfo::buildReport()
{
    buildCommonLayout(ppReport1, {ppBDEPipelineCompany.name(),
                                  LANG_KEY_IN("ReportCaptions", "Vendor Information Report"),
                                  false,
                                  {}});
    const QString vendor = ppBDEPipelineVendor.name();
    Section &main = ppReport1.main;
    main = Section();
    main.pipeline = vendor;
    main.detail = Band(QStringLiteral("ppDetailBand1"), 44);
    Band &detail = main.detail;
    auto field = [&](const QString &fieldName, const QRectF &rect) -> DBText & {
        return detail.addDBText(QStringLiteral("ppDBText") + fieldName, rect, vendor, fieldName);
    };
    field(QStringLiteral("VendorCode"), {0, 1, 30, 5}).font.bold = true;
    field(QStringLiteral("EName"), {32, 1, 90, 5}).font.bold = true;
    field(QStringLiteral("CName"), {124, 1, 79, 5});
    const double captionWidth = 34, valueLeft = 36, valueWidth = 110;
    addCaption(detail, QStringLiteral("ppLabelAddress"), {0, 7, captionWidth, 5}, LANG_KEY_IN("ReportCaptions", "Address:"));
    double top = 7;
    for (const char *line : {"EAdd1", "EAdd2", "EAdd3"}) {
        field(QString::fromLatin1(line), {valueLeft, top, valueWidth, 5});
        top += 5;
    }
    struct Row
    {
        const char *label;
        lang::Key caption;
        const char *field;
    };
    const Row rows[] = {
        {"ppLabelContact", LANG_KEY_IN("ReportCaptions", "Contact Person:"), "Contact1"},
        {"ppLabelDirectLine", LANG_KEY_IN("ReportCaptions", "Direct Line:"), "DirectLine"},
        {"ppLabelTel", LANG_KEY_IN("ReportCaptions", "Telephone No.:"), "Tel1"},
        {"ppLabelFax", LANG_KEY_IN("ReportCaptions", "Fax No.:"), "Fax1"},
        {"ppLabelEMail", LANG_KEY_IN("ReportCaptions", "e-mail:"), "EMail"},
        {"ppLabelURL", LANG_KEY_IN("ReportCaptions", "Web Site:"), "URL"},
    };
    // Two columns of contact rows below the address.
    top += 1;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const double left = (i % 2) * 102, rowTop = top + (i / 2) * 5;
        addCaption(detail, QString::fromLatin1(rows[i].label), {left, rowTop, captionWidth, 5}, rows[i].caption);
        field(QString::fromLatin1(rows[i].field), {left + valueLeft, rowTop, 64, 5});
    }
    detail.add<Shape>(QStringLiteral("ppLineVendor"), {0, 43, 203.2, 0}).form = Shape::Form::HorizontalLine;
    ppReport1.keepAsBuiltIn();
}

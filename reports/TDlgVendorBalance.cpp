/*
 * Lays out the vendor balance report on the vendor-list base. It builds the common header with
 * three captioned columns, one detail row per vendor read from the vendor pipeline, and a summary
 * that totals the balance column. The constructor builds this layout once and keeps it as the
 * built-in form.
 */
#include "reports/TDlgVendorBalance.h"

#include "data/dmMData.h"
#include "platform/report/Component.h"
#include "reports/ReportLayout.h"

using namespace report;
using namespace reports;

TDlgVendorBalance::TDlgVendorBalance(const ReportContext &context, QWidget *parent)
    : VendorListReport(context, QStringLiteral("DlgVendorBalance"), QStringLiteral("TDlgVendorBalance"),
                       LANG_KEY_IN("TDlgVendorBalance", "Caption"), parent)
{
    buildReport();
}

void TDlgVendorBalance::buildReport()
{
    const double w = 203.2;
    // The balance column ends at w, so it runs from 203.2 − 45 = 158.2 mm to 203.2 mm,
    // right-aligned under its caption.
    const QRectF code{0, 0, 32, 5}, name{34, 0, 110, 5}, balance{w - 45, 0, 45, 5};
    buildCommonLayout(ppReport1, {ppBDEPipelineCompany.name(),
                                  LANG_KEY_IN("ReportCaptions", "Vendor Balance Report"),
                                  true,
                                  {{LANG_KEY_IN("ReportCaptions", "Vendor Code"), code},
                                   {LANG_KEY_IN("ReportCaptions", "Vendor Name"), name},
                                   {LANG_KEY_IN("ReportCaptions", "Current Balance"), balance, Qt::AlignRight}}});
    ppReport1.twoPass = true;
    const QString vendor = ppBDEPipelineVendor.name();
    Section &main = ppReport1.main;
    // Assigning a fresh Section drops any bands already in the main section before the detail and
    // summary are set.
    main = Section();
    main.pipeline = vendor;
    main.detail = Band(QStringLiteral("ppDetailBand1"), 5);
    main.detail.addDBText(QStringLiteral("ppDBTextVendorCode"), code, vendor, QStringLiteral("VendorCode"));
    main.detail.addDBText(QStringLiteral("ppDBTextEName"), name, vendor, QStringLiteral("EName"));
    main.detail.addDBText(QStringLiteral("ppDBTextCurrentBal"), balance, vendor, QStringLiteral("CurrentBal"), amountFormat)
        .alignment = Qt::AlignRight;

    main.summary = Band(QStringLiteral("ppSummaryBand1"), 9);
    // The caption starts at the name column's left edge, 34 mm, and 1.5 mm down the 9 mm band.
    addCaption(main.summary, QStringLiteral("ppLabelTotalAmount"), {name.left(), 1.5, 60, 5},
               LANG_KEY_IN("ReportCaptions", "Total Amount:"))
        .font.bold = true;
    // The total reuses the balance rectangle, so it lines up under the balance column.
    addSums(main.summary, QStringLiteral("ppDBCalc"), vendor, {{"CurrentBal", balance}}, QString());
    fitToDefaultPaper(ppReport1);
    ppReport1.keepAsBuiltIn();
}

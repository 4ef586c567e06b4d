/*
 * Builds and feeds the customer aging report. A query picks the customers of the code range that
 * have a positive balance, and the aging helper supplies one pipeline per age band, each following
 * the current customer through dsClient. The layout is built once in landscape, with the band
 * columns shared equally across the printable width. openData re-runs the customer query and opens
 * the aging data as of today's date.
 */
#include "reports/TDlgClientAging.h"

#include "data/dmMData.h"
#include "platform/report/Component.h"
#include "platform/sys/Clock.h"
#include "reports/ReportLayout.h"

using namespace report;
using namespace reports;

namespace {

ReportDialogSetup agingSetup(const ReportContext &context)
{
    ReportDialogSetup setup = customerRangeSetup(context, QStringLiteral("DlgClientAging"),
                                                 QStringLiteral("TDlgClientAging"),
                                                 LANG_KEY_IN("TDlgClientAging", "Caption"));
    // The customer lookup opens only when it is closed.
    setup.opening = LookupOpening::WhenClosed;
    return setup;
}

// Customers with a zero or credit balance are left out, whatever they have overdue.
const QString customersSql = QStringLiteral(
    "select \"ClientCode\", \"EName\" from \"Client\" where \"ClientCode\" between :PrintFrom and :PrintTo"
    " and \"CurrentBal\" > 0.005 order by \"ClientCode\"");

} // namespace

TDlgClientAging::TDlgClientAging(const ReportContext &context, QWidget *parent)
    : ReportDialog(context, agingSetup(context), parent),
      aging(&context.dataModule->dsOndrel, &dsClient, false),
      ppBDEPipelineCompany(QStringLiteral("ppBDEPipelineCompany"), context.dataModule->taCompany)
{
    quClient.setDatabase(&context.dataModule->dsOndrel);
    quClient.setSql(customersSql);
    // The customer pipeline is registered first, then the band pipelines, then the company
    // pipeline for the header.
    ppReport1.addPipeline(ppBDEPipelineCustomer);
    aging.addPipelines(ppReport1);
    ppReport1.addPipeline(ppBDEPipelineCompany);
    buildReport();
}

TDlgClientAging::~TDlgClientAging()
{
    closeData();
}

void TDlgClientAging::buildReport()
{
    PageSetup page = PageSetup::letter();
    page.orientation = QPageLayout::Landscape;
    const double width = page.printableSizeMm().width();
    const QRectF code{0, 0, 30, 5}, name{32, 0, 80, 5};
    // The bands split the width right of the name column equally: bandLeft is 112 + 2 = 114 mm.
    // Each rect is 2 mm narrower than its share, which leaves a gap between columns.
    const double bandLeft = name.right() + 2, bandWidth = (width - bandLeft) / agingBandCount;
    auto bandRect = [&](int i) { return QRectF(bandLeft + i * bandWidth, 0, bandWidth - 2, 5); };
    CommonLayout layout{ppBDEPipelineCompany.name(), LANG_KEY_IN("ReportCaptions", "Customer Aging Report"), true,
                        {{LANG_KEY_IN("ReportCaptions", "Customer Code"), code},
                         {LANG_KEY_IN("ReportCaptions", "Customer Name"), name}}};
    for (int i = 0; i < agingBandCount; ++i)
        layout.columns.push_back({agingBandCaption(i), bandRect(i), Qt::AlignRight});
    layout.page = page;
    buildCommonLayout(ppReport1, layout);
    const QString customer = ppBDEPipelineCustomer.name();

    Section &main = ppReport1.main;
    main = Section();
    main.pipeline = customer;
    main.detail = Band(QStringLiteral("ppDetailBand1"), 5);
    main.detail.addDBText(QStringLiteral("ppDBTextClientCode"), code, customer, QStringLiteral("ClientCode"));
    main.detail.addDBText(QStringLiteral("ppDBTextEName"), name, customer, QStringLiteral("EName"));
    main.summary = Band(QStringLiteral("ppSummaryBand1"), 9);
    // The rule spans only the band columns, above their totals.
    main.summary.add<Shape>(QStringLiteral("ppLineTotal"), {bandLeft, 0.5, width - bandLeft, 0}).form =
        Shape::Form::HorizontalLine;
    addCaption(main.summary, QStringLiteral("ppLabelTotalAmount"), name.translated(0, 1.5),
               LANG_KEY_IN("ReportCaptions", "Total Amount:"))
        .font.bold = true;
    for (int i = 0; i < agingBandCount; ++i) {
        const QString pipeline = aging.band(i).pipeline.name();
        auto &amount = main.detail.addDBText(QStringLiteral("ppDBTextBand%1").arg(i), bandRect(i), pipeline,
                                             QStringLiteral("Balacne"), amountFormat);
        amount.blankWhenZero = true;
        amount.alignment = Qt::AlignRight;
        // Each band total goes in the summary under its column, 1.5 below the rule.
        addSum(main.summary, QStringLiteral("ppDBCalcBand%1").arg(i), bandRect(i).translated(0, 1.5), pipeline,
               QStringLiteral("Balacne"));
    }
    fitToDefaultPaper(ppReport1);
    ppReport1.keepAsBuiltIn();
}

void TDlgClientAging::openData()
{
    // The details first: closing the master would otherwise re-run them without their customer.
    aging.close();
    quClient.close();
    quClient.setParam(QStringLiteral("PrintFrom"), FPrintFrom);
    quClient.setParam(QStringLiteral("PrintTo"), FPrintTo);
    quClient.open();
    // FToDay is set before the aging data opens, so the age bands count from the day of printing.
    FToDay = sys::today();
    aging.open(FToDay);
}

void TDlgClientAging::closeData()
{
    // The aging data closes before its master customer query.
    aging.close();
    quClient.close();
}

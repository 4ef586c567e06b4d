/*
 * Builds and runs the customer balance report. The constructor links quBalance to quClient through
 * dsClient, so that quBalance sums the journal rows up to the as-at date for whichever customer
 * quClient is on. quBalanceCalcFields adds that customer's opening balance to the sum to give
 * NetOpening. buildReport lays out one row per customer and a summed total, and bindReport hooks
 * the zero-balance filter onto the detail band. openData sets the code range and date parameters
 * before each query opens, master first.
 */
#include "reports/TDlgClientBalance.h"

#include "data/dmMData.h"
#include "platform/report/Component.h"
#include "reports/ReportLayout.h"

#include <QCheckBox>

using namespace report;
using namespace reports;

namespace {

// Starts from the shared customer-range setup, then adds the as-at date and the caption of the
// zero-balance check box.
ReportDialogSetup balanceSetup(const ReportContext &context)
{
    ReportDialogSetup setup = customerRangeSetup(context, QStringLiteral("DlgClientBalance"),
                                                 QStringLiteral("TDlgClientBalance"),
                                                 LANG_KEY_IN("TDlgClientBalance", "Caption"));
    setup.asAt = true;
    setup.zeroCaption = LANG_KEY_IN("TDlgClientBalance", "cbZero.Caption");
    return setup;
}

// Both ends of the code range are inclusive, and customers come in code order.
const QString customersSql = QStringLiteral(
    "select * from \"Client\" where \"ClientCode\" between :PrintFrom and :PrintTo order by \"ClientCode\"");
// One row for every customer, also one without journal rows up to the date: his opening balance alone
// is his balance then.
const QString balanceSql = QStringLiteral(
    "select :ClientCode as \"ClientCode\", coalesce(sum(\"TotalDr\" - \"TotalCr\"), 0) as \"Opening\""
    " from \"ArJnl\" where (\"JnlDate\" <= :ToDate) and \"ClientCode\" = :ClientCode");

} // namespace

TDlgClientBalance::TDlgClientBalance(const ReportContext &context, QWidget *parent)
    : ReportDialog(context, balanceSetup(context), parent),
      ppBDEPipelineCompany(QStringLiteral("ppBDEPipelineCompany"), context.dataModule->taCompany)
{
    db::Database *database = &context.dataModule->dsOndrel;
    quClient.setDatabase(database);
    quClient.setSql(customersSql);

    // quBalance's fields are declared by hand because NetOpening has no column in balanceSql: it
    // is declared as calculated and filled by quBalanceCalcFields.
    quBalance.setDatabase(database);
    quBalance.addField(QStringLiteral("ClientCode"), db::FieldKind::String, 15);
    quBalance.addField(QStringLiteral("Opening"), db::FieldKind::Currency).currency = true;
    quBalance.addField(QStringLiteral("NetOpening"), db::FieldKind::Currency, 0, db::FieldRole::Calculated).currency =
        true;
    quBalance.setSql(balanceSql);
    // Through dsClient, :ClientCode comes from the current customer row, and quBalance re-runs as
    // that row moves.
    quBalance.setDataSource(&dsClient);
    quBalance.onCalcFields = [this](db::DataSet &ds) { quBalanceCalcFields(ds); };

    for (Pipeline *p : std::initializer_list<Pipeline *>{&ppBDEPipelineCustomer, &ppBDEPipelineBalance,
                                                         &ppBDEPipelineCompany})
        ppReport1.addPipeline(*p);
    // Checked by default, so every customer prints until the user clears the box.
    cbZero->setChecked(true);
    buildReport();
}

TDlgClientBalance::~TDlgClientBalance()
{
    closeData();
}

void TDlgClientBalance::buildReport()
{
    // Width in millimetres that the columns fit into; the balance column ends at its right edge,
    // from 203.2 - 45 = 158.2 to 203.2.
    const double w = 203.2;
    const QRectF code{0, 0, 32, 5}, name{34, 0, 110, 5}, balance{w - 45, 0, 45, 5};
    buildCommonLayout(ppReport1, {ppBDEPipelineCompany.name(),
                                  LANG_KEY_IN("ReportCaptions", "Customer Balance Report"),
                                  true,
                                  {{LANG_KEY_IN("ReportCaptions", "Customer Code"), code},
                                   {LANG_KEY_IN("ReportCaptions", "Customer Name"), name},
                                   {LANG_KEY_IN("ReportCaptions", "Current Balance"), balance, Qt::AlignRight}}});
    const QString customer = ppBDEPipelineCustomer.name();
    const QString balances = ppBDEPipelineBalance.name();

    Section &main = ppReport1.main;
    // The main section is replaced whole, so it holds only the bands added here.
    main = Section();
    main.pipeline = customer;
    main.detail = Band(QStringLiteral("ppDetailBand1"), 5);
    main.detail.addDBText(QStringLiteral("ppDBTextClientCode"), code, customer, QStringLiteral("ClientCode"));
    main.detail.addDBText(QStringLiteral("ppDBTextEName"), name, customer, QStringLiteral("EName"));
    // The balance comes from the balance pipeline, not the customer one, because NetOpening is a
    // calculated field of quBalance.
    main.detail.addDBText(QStringLiteral("ppDBTextNetOpening"), balance, balances, QStringLiteral("NetOpening"),
                          amountFormat)
        .alignment = Qt::AlignRight;

    main.summary = Band(QStringLiteral("ppSummaryBand1"), 9);
    main.summary.add<Shape>(QStringLiteral("ppLineTotal"), {balance.left(), 0.5, balance.width(), 0}).form =
        Shape::Form::HorizontalLine;
    addCaption(main.summary, QStringLiteral("ppLabelTotalAmount"), {name.left(), 1.5, 60, 5},
               LANG_KEY_IN("ReportCaptions", "Total Amount:"))
        .font.bold = true;
    // The total sums NetOpening over the balance pipeline and sits 1.5 below the band top, under
    // the rule.
    addSum(main.summary, QStringLiteral("ppDBCalcNetOpening"), balance.translated(0, 1.5), balances,
           QStringLiteral("NetOpening"));
    fitToDefaultPaper(ppReport1);
    ppReport1.keepAsBuiltIn();
}

void TDlgClientBalance::openData()
{
    // The detail first: closing the master would otherwise re-run it without its customer.
    quBalance.close();
    quClient.close();
    quClient.setParam(QStringLiteral("PrintFrom"), FPrintFrom);
    quClient.setParam(QStringLiteral("PrintTo"), FPrintTo);
    quClient.open();
    quBalance.setParam(QStringLiteral("ToDate"), FAsDate);
    quBalance.open();
}

void TDlgClientBalance::bindReport()
{
    // If no band of that name exists, no hook is set and no row is hidden by the zero filter.
    if (Band *detail = ppReport1.findBand(QStringLiteral("ppDetailBand1")))
        detail->beforePrint = [this](Band &band) { ppDetailBand1BeforePrint(band); };
}

void TDlgClientBalance::closeData()
{
    quBalance.close();
    quClient.close();
}

// Example: OpeningBal 100.00 and a journal sum of -30.50 give NetOpening 69.50. With quClient
// closed or empty, the opening part counts as 0. The sum is done in money::Scaled and turned into
// a double only at the end.
void TDlgClientBalance::quBalanceCalcFields(db::DataSet &dataSet)
{
    const double openingBal = quClient.active() && !quClient.isEmpty() ? quClient.field(u"OpeningBal").asFloat() : 0;
    const money::Scaled net = money::Scaled(openingBal) + money::Scaled(dataSet.field(u"Opening").asFloat());
    dataSet.field(u"NetOpening").setFloat(net.toDouble());
}

void TDlgClientBalance::ppDetailBand1BeforePrint(Band &band)
{
    // A row prints when the box is checked or the balance is non-zero; with the box cleared, a
    // balance of exactly 0 hides the row, while 0.001 still prints.
    band.visible = cbZero->isChecked() || quBalance.field(u"NetOpening").asFloat() != 0;
}

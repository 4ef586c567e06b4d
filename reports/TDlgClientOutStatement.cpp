/*
 * Prints a statement of unsettled items for each customer. quMaster lists the customers with items
 * in the period. taClient follows quMaster to give the customer's own record, and quInvoice
 * follows it to give his unsettled items, with quInvoiceCalcFields filling three calculated fields
 * per row. openData fixes the issue date, sets the period with an exclusive next-day bound, and
 * opens the master, the customer table and the items in that order. printRange shows the issue
 * date.
 */
#include "reports/TDlgClientOutStatement.h"

#include "data/dmMData.h"
#include "platform/lang/Translator.h"
#include "platform/money/Scaled.h"
#include "platform/report/Component.h"
#include "platform/sys/Clock.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DateText.h"
#include "reports/ReportData.h"
#include "reports/StatementLayout.h"

using namespace report;
using namespace reports;

namespace {

ReportDialogSetup outStatementSetup(const ReportContext &context)
{
    ReportDialogSetup setup = customerRangeSetup(context, QStringLiteral("DlgClientOutStatement"),
                                                 QStringLiteral("TDlgClientOutStatement"),
                                                 LANG_KEY_IN("TDlgClientOutStatement", "Caption"));
    setup.period = true;
    setup.fromCloseUp = false;
    // The customer window may have it open: closed again only when the dialog opened it.
    setup.opening = LookupOpening::WhenClosed;
    return setup;
}

// Items dated in the period as whole days: a stored time part on the To date still counts.
const QString customersSql = QStringLiteral(
    "select distinct \"ClientCode\" from \"Arunpay\" where (\"ClientCode\" between :PrintFrom and :PrintTo)"
    " and \"InvoiceDate\" >= :FromDate and \"InvoiceDate\" < :DayAfterTo order by \"ClientCode\"");
// The lower bound is -0.0005: a residue of -0.001 is a credit still owed back.
const QString itemsSql = QStringLiteral(
    "select * from \"Arunpay\" where (\"ClientCode\" = :ClientCode)"
    " and (coalesce(\"ItemTotal\", 0) - coalesce(\"Paid\", 0) > 0.005"
    " or coalesce(\"ItemTotal\", 0) - coalesce(\"Paid\", 0) < -0.0005)"
    " and \"InvoiceDate\" >= :FromDate and \"InvoiceDate\" < :DayAfterTo order by \"InvoiceDate\", \"InvoiceNo\"");

// Numeric field read by name, used by quInvoiceCalcFields for each amount.
double amountOf(const db::DataSet &dataSet, const char16_t *field)
{
    return dataSet.field(QStringView(field)).asFloat();
}

} // namespace

TDlgClientOutStatement::TDlgClientOutStatement(const ReportContext &context, QWidget *parent)
    : ReportDialog(context, outStatementSetup(context), parent),
      ppBDEPipelineCompany(QStringLiteral("ppBDEPipelineCompany"), context.dataModule->taCompany)
{
    // Adds the issue-date picker to the dialog; its value becomes FIssueDate on each run.
    wwDBDTIssueDate = addDatePicker(QStringLiteral("wwDBDTIssueDate"), QStringLiteral("LabelIssueDate"),
                                    LANG_KEY_IN("TDlgClientOutStatement", "LabelIssueDate.Caption"));
    db::Database *database = &context.dataModule->dsOndrel;
    quMaster.setDatabase(database);
    quMaster.setSql(customersSql);

    taClient.setDatabase(database);
    taClient.setTableName(QStringLiteral("client.DB"));
    taClient.setIndexFields(QStringLiteral("ClientCode"));
    // taClient follows the current master row by ClientCode and gives the customer's own record to
    // the page.
    taClient.setMaster(&dsMaster, QStringLiteral("ClientCode"));

    quInvoice.setDatabase(database);
    // Takes the Arunpay columns, then adds the three calculated fields that quInvoiceCalcFields
    // fills.
    declareTableFields(quInvoice, "Arunpay.DB");
    for (const char *field : {"Balance", "NetTotal"})
        quInvoice.addField(QString::fromLatin1(field), db::FieldKind::Currency, 0, db::FieldRole::Calculated).currency =
            true;
    quInvoice.addField(QStringLiteral("Reason"), db::FieldKind::String, 50, db::FieldRole::Calculated);
    quInvoice.setSql(itemsSql);
    // :ClientCode comes from the current master row.
    quInvoice.setDataSource(&dsMaster);
    quInvoice.onCalcFields = [this](db::DataSet &ds) { quInvoiceCalcFields(ds); };

    // A customer whose items of the period are all settled gets no page.
    ppBDEPipelineInvoice.master = &ppBDEPipelineMaster;
    for (Pipeline *p : std::initializer_list<Pipeline *>{&ppBDEPipelineMaster, &ppBDEPipelineCustomer,
                                                         &ppBDEPipelineInvoice, &ppBDEPipelineCompany})
        ppReport1.addPipeline(*p);
    buildReport();
}

TDlgClientOutStatement::~TDlgClientOutStatement()
{
    closeData();
}

void TDlgClientOutStatement::buildReport()
{
    // The reason column has no caption of its own and sits beside the invoice number, under
    // "Description". The amounts take 100–132, 134–166 and 168–201.
    const QRectF date{2, 0, 22, 5}, number{26, 0, 34, 5}, reason{62, 0, 36, 5};
    const QRectF net{100, 0, 32, 5}, paid{134, 0, 32, 5}, balance{168, 0, 33, 5};
    Group &group = buildStatementLayout(ppReport1, {ppBDEPipelineCompany.name(),
                                                    ppBDEPipelineCustomer.name(),
                                                    ppBDEPipelineMaster.name(),
                                                    false,
                                                    {{LANG_KEY_IN("ReportCaptions", "Date"), date},
                                                     {LANG_KEY_IN("ReportCaptions", "Description"), number},
                                                     {LANG_KEY_IN("ReportCaptions", "Invoice Amount"), net, Qt::AlignRight},
                                                     {LANG_KEY_IN("ReportCaptions", "Paid"), paid, Qt::AlignRight},
                                                     {LANG_KEY_IN("ReportCaptions", "Balance"), balance, Qt::AlignRight}}});
    const QString items = ppBDEPipelineInvoice.name();

    Section &main = ppReport1.main;
    main.pipeline = items;
    main.detail = Band(QStringLiteral("ppDetailBand1"), 5);
    Band &detail = main.detail;
    detail.addDBText(QStringLiteral("ppDBTextInvoiceDate"), date, items, QStringLiteral("InvoiceDate"));
    detail.addDBText(QStringLiteral("ppDBTextInvoiceNo"), number, items, QStringLiteral("InvoiceNo"));
    detail.addDBText(QStringLiteral("ppDBTextReason"), reason, items, QStringLiteral("Reason"));
    for (auto [field, rect] : {std::pair{"NetTotal", net}, std::pair{"Paid", paid}, std::pair{"Balance", balance}})
        detail.addDBText(QStringLiteral("ppDBText") + QLatin1String(field), rect, items, QString::fromLatin1(field),
                         amountFormat)
            .alignment = Qt::AlignRight;

    // The per-customer sums of net amount, paid and balance are keyed to the customer group by its
    // name.
    group.footer = Band(QStringLiteral("ppGroupFooterBand1"), 8);
    addSums(group.footer, QStringLiteral("ppDBCalc"), items, {{"NetTotal", net}, {"Paid", paid}, {"Balance", balance}},
            group.name);
    fitToDefaultPaper(ppReport1);
    ppReport1.keepAsBuiltIn();
}

void TDlgClientOutStatement::showDefaults()
{
    // Each time defaults are shown, the picker is set back to today.
    wwDBDTIssueDate->setDate(sys::today());
}

void TDlgClientOutStatement::openData()
{
    // A cleared picker falls back to today, so a run never has a null issue date.
    if (pickerDate(*wwDBDTIssueDate).isNull())
        wwDBDTIssueDate->setDate(sys::today());
    FIssueDate = wwDBDTIssueDate->date();

    // The details first: closing the master would otherwise re-run them without their customer.
    quInvoice.close();
    quMaster.close();
    // Example: a To date of 31 March gives DayAfterTo 1 April, so an item stamped 31 March 18:00
    // is in and one stamped 1 April 00:00 is out.
    const QDate dayAfterTo = FToDate.addDays(1);
    quMaster.setParam(QStringLiteral("PrintFrom"), FPrintFrom);
    quMaster.setParam(QStringLiteral("PrintTo"), FPrintTo);
    quMaster.setParam(QStringLiteral("FromDate"), FFromDate);
    quMaster.setParam(QStringLiteral("DayAfterTo"), dayAfterTo);
    quMaster.open();
    // Opened only if closed; closeData closes it again.
    if (!taClient.active())
        taClient.open();
    quInvoice.setParam(QStringLiteral("FromDate"), FFromDate);
    quInvoice.setParam(QStringLiteral("DayAfterTo"), dayAfterTo);
    quInvoice.open();
}

QString TDlgClientOutStatement::printRange() const
{
    // The range text shows the issue date, not the code range or the period.
    return ui::formatShortDate(FIssueDate);
}

void TDlgClientOutStatement::closeData()
{
    // Closed in the order openData needs: items, then customer table, then master.
    for (db::DataSet *ds : std::initializer_list<db::DataSet *>{&quInvoice, &taClient, &quMaster})
        ds->close();
}

void TDlgClientOutStatement::quInvoiceCalcFields(db::DataSet &dataSet)
{
    const QString type = dataSet.field(u"Type").asString();
    const money::Scaled total(amountOf(dataSet, u"ItemTotal"));
    QString reason;
    // "In" is an invoice. "Opening" is an invoice when ItemTotal is 0 or more and a return when it
    // is negative. "SR" is a return. Any other type leaves Reason empty.
    if (type == QLatin1String("In") || (type == QLatin1String("Opening") && total >= money::Scaled()))
        reason = lang::text(LANG_KEY("Invoice"));
    else if (type == QLatin1String("SR") || type == QLatin1String("Opening"))
        reason = lang::text(LANG_KEY("SR"));
    dataSet.field(u"Reason").setString(reason);
    // Example: ItemTotal 500, discounts 20 and 5, and Paid 300 give NetTotal 475 and Balance 175.
    // The arithmetic is done in money::Scaled and stored as a double.
    const money::Scaled netTotal = total - money::Scaled(amountOf(dataSet, u"DiscountAmount"))
                                   - money::Scaled(amountOf(dataSet, u"DiscountAmount2"));
    dataSet.field(u"NetTotal").setFloat(netTotal.toDouble());
    dataSet.field(u"Balance").setFloat((netTotal - money::Scaled(amountOf(dataSet, u"Paid"))).toDouble());
}

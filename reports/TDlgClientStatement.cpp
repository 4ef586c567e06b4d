/*
 * Runs the statement of account. The constructor ties the customer table, the journal query and
 * the opening-balance query to the current customer through dsClient, and hangs the invoice and
 * ship-to lookups off the current journal row. It then registers the pipelines and builds the
 * layout once. openData fixes the issue date, limits customers to the code range, reopens both
 * queries with the period dates and opens the aging queries at the issue date. closeData closes
 * them all again. The running balance gets its reset and calc handlers in bindReport; the reset
 * starts from the opening query and each journal row then adds to it.
 */
#include "reports/TDlgClientStatement.h"

#include "data/dmMData.h"
#include "platform/report/Component.h"
#include "platform/sys/Clock.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DateText.h"
#include "reports/CustomerBalance.h"
#include "reports/ReportData.h"
#include "reports/StatementLayout.h"

using namespace report;
using namespace reports;

namespace {

ReportDialogSetup statementSetup(const ReportContext &context)
{
    ReportDialogSetup setup = customerRangeSetup(context, QStringLiteral("DlgClientStatement"),
                                                 QStringLiteral("TDlgClientStatement"),
                                                 LANG_KEY_IN("TDlgClientStatement", "Caption"));
    // Adds the From/To period to the shared customer-range setup; openData's FFromDate and FToDate
    // feed both queries below.
    setup.period = true;
    // The customer window may have it open: closed again only when the dialog opened it.
    setup.opening = LookupOpening::WhenClosed;
    return setup;
}

} // namespace

TDlgClientStatement::TDlgClientStatement(const ReportContext &context, QWidget *parent)
    : ReportDialog(context, statementSetup(context), parent),
      aging(&context.dataModule->dsOndrel, &dsClient, true),
      ppBDEPipelineCompany(QStringLiteral("ppBDEPipelineCompany"), context.dataModule->taCompany)
{
    wwDBDTIssueDate = addDatePicker(QStringLiteral("wwDBDTIssueDate"), QStringLiteral("LabelIssueDate"),
                                    LANG_KEY_IN("TDlgClientStatement", "LabelIssueDate.Caption"));
    // Each text change of the To picker overwrites the issue picker through wwDBDTToDateChange,
    // whether the change was typed or set in code.
    connect(wwDBDTToDate, &QLineEdit::textChanged, this, [this] { wwDBDTToDateChange(); });

    db::Database *database = &context.dataModule->dsOndrel;
    taClient.setDatabase(database);
    taClient.setTableName(QStringLiteral("client.DB"));
    taClient.setIndexFields(QStringLiteral("ClientCode"));

    quArJnl.setDatabase(database);
    declareTableFields(quArJnl, "ARJNL.DB");
    // CReason is not stored in ARJNL.DB; quArJnlCalcFields fills it for each fetched row from the
    // row's VoucherType, up to 30 characters.
    quArJnl.addField(QStringLiteral("CReason"), db::FieldKind::String, 30, db::FieldRole::Calculated);
    // Rows come in journal date order, then bill number order, which is the order the running
    // balance adds them in.
    quArJnl.setSql(customerJournalSql(QStringLiteral("\"JnlDate\", \"BillNo\"")));
    // With dsClient as its data source, the query follows the current customer record of taClient.
    quArJnl.setDataSource(&dsClient);
    quArJnl.onCalcFields = [this](db::DataSet &ds) { quArJnlCalcFields(ds); };

    // The opening query follows the same current customer; its net opening is calculated against
    // the current taClient record in quOpeningCalcFields.
    setUpOpeningQuery(quOpening, database, &dsClient);
    quOpening.onCalcFields = [this](db::DataSet &ds) { quOpeningCalcFields(ds); };

    // For templates: the invoice of a journal row and its ship-to customer.
    taInvoice.setDatabase(database);
    taInvoice.setTableName(QStringLiteral("invoice.DB"));
    taInvoice.setIndexFields(QStringLiteral("InvoiceNo"));
    // Looks up the invoice whose InvoiceNo equals the current journal row's BillNo.
    taInvoice.setMaster(&dsArJnl, QStringLiteral("BillNo"));
    taShipTo.setDatabase(database);
    taShipTo.setTableName(QStringLiteral("client.DB"));
    taShipTo.setIndexFields(QStringLiteral("ClientCode"));
    // taShipTo is a second table object on client.DB, separate from taClient, positioned on the
    // invoice's ShipTo code.
    taShipTo.setMaster(&dsInvoice, QStringLiteral("ShipTo"));

    // A customer without journal rows in the period still gets his page.
    ppBDEPipelineArJnl.master = &ppBDEPipelineCustomer;
    ppBDEPipelineArJnl.skipWhenNoRecords = false;
    for (Pipeline *p : std::initializer_list<Pipeline *>{&ppBDEPipelineCustomer, &ppBDEPipelineArJnl,
                                                         &ppBDEPipelineOpening, &ppBDEPipelineInvoice,
                                                         &ppBDEPipelineShipTo, &ppBDEPipelineCompany})
        ppReport1.addPipeline(*p);
    // Adds the pipelines of the aging bands, which the page footer cells name one by one.
    aging.addPipelines(ppReport1);
    buildReport();
}

TDlgClientStatement::~TDlgClientStatement()
{
    closeData();
}

void TDlgClientStatement::buildReport()
{
    // Captions, detail texts and sums share these rectangles so columns line up: date from x 2 to
    // 24, bill 26 to 60, reason 62 to 102, debit 104 to 134, credit 136 to 166, balance 168 to
    // 201.
    const QRectF date{2, 0, 22, 5}, bill{26, 0, 34, 5}, reason{62, 0, 40, 5};
    const QRectF debit{104, 0, 30, 5}, credit{136, 0, 30, 5}, balance{168, 0, 33, 5};
    Group &group = buildStatementLayout(
        ppReport1, {ppBDEPipelineCompany.name(),
                    ppBDEPipelineCustomer.name(),
                    {},
                    true,
                    {{LANG_KEY_IN("ReportCaptions", "Date"), date},
                     {LANG_KEY_IN("ReportCaptions", "Description"), bill},
                     {LANG_KEY_IN("ReportCaptions", "Debit"), debit, Qt::AlignRight},
                     {LANG_KEY_IN("ReportCaptions", "Credit"), credit, Qt::AlignRight},
                     {LANG_KEY_IN("ReportCaptions", "Balance"), balance, Qt::AlignRight}}});
    const QString customer = ppBDEPipelineCustomer.name();
    const QString journal = ppBDEPipelineArJnl.name();

    group.header = Band(QStringLiteral("ppGroupHeaderBand1"), 6);
    addCaption(group.header, QStringLiteral("ppLabelOpeningBalance"), {bill.left(), 0.5, 34, 5},
               LANG_KEY_IN("ReportCaptions", "Opening Balance"));
    // openData writes the formatted From date into this empty label, so it is marked not to be
    // translated.
    group.header.addLabel(QStringLiteral("ppLabelOpeningDate"), date.translated(0, 0.5), QString()).translate = false;
    group.header
        .addDBText(QStringLiteral("ppDBTextNetOpening"), balance.translated(0, 0.5), ppBDEPipelineOpening.name(),
                   QStringLiteral("NetOpening"), amountFormat)
        .alignment = Qt::AlignRight;

    Section &main = ppReport1.main;
    main.pipeline = journal;
    main.detail = Band(QStringLiteral("ppDetailBand1"), 5);
    Band &detail = main.detail;
    detail.addDBText(QStringLiteral("ppDBTextJnlDate"), date, journal, QStringLiteral("JnlDate"));
    detail.addDBText(QStringLiteral("ppDBTextBillNo"), bill, journal, QStringLiteral("BillNo"));
    detail.addDBText(QStringLiteral("ppDBTextCReason"), reason, journal, QStringLiteral("CReason"));
    for (auto [name, field, rect] : {std::tuple{"ppDBTextTotalDr", "TotalDr", debit},
                                     std::tuple{"ppDBTextTotalCr", "TotalCr", credit}}) {
        auto &text = detail.addDBText(QString::fromLatin1(name), rect, journal, QString::fromLatin1(field), amountFormat);
        text.blankWhenZero = true;
        text.alignment = Qt::AlignRight;
    }
    addRunningBalance(detail, balance, journal, customer);

    group.footer = Band(QStringLiteral("ppGroupFooterBand1"), 8);
    // The debit and credit sums reset with the customer group, so each customer's footer shows
    // only his own period totals.
    addSums(group.footer, QStringLiteral("ppDBCalc"), journal, {{"TotalDr", debit}, {"TotalCr", credit}}, group.name);

    // The customer's aging at the issue date at the foot of each of his pages.
    Band &footer = ppReport1.pageFooter;
    footer = Band(QStringLiteral("ppFooterBand1"), 13);
    footer.add<Shape>(QStringLiteral("ppLineFooter"), {0, 0.5, printableWidth(ppReport1), 0}).form =
        Shape::Form::HorizontalLine;
    // The printable width less 4 is shared out evenly between the aging bands; each cell starts 2
    // further in and is 2 narrower than its share. For example, a width of 204 with 5 bands gives
    // 40 each, so the cells start at 2, 42, 82 and so on, each 38 wide.
    const double bandWidth = (printableWidth(ppReport1) - 4) / agingBandCount;
    for (int i = 0; i < agingBandCount; ++i) {
        const QRectF cell{2 + i * bandWidth, 2, bandWidth - 2, 5};
        addCaption(footer, QStringLiteral("ppLabelAging%1").arg(i), cell, agingBandCaption(i), Qt::AlignRight);
        auto &amount = footer.addDBText(QStringLiteral("ppDBTextAging%1").arg(i), cell.translated(0, 5.5),
                                        aging.band(i).pipeline.name(), QStringLiteral("Balacne"), amountFormat);
        amount.blankWhenZero = true;
        amount.alignment = Qt::AlignRight;
    }
    fitToDefaultPaper(ppReport1);
    ppReport1.keepAsBuiltIn();
}

void TDlgClientStatement::showDefaults()
{
    // The defaults start with the issue date equal to the To date, the same as after a To date
    // change.
    wwDBDTIssueDate->setText(wwDBDTToDate->text());
}

void TDlgClientStatement::wwDBDTToDateChange()
{
    wwDBDTIssueDate->setText(wwDBDTToDate->text());
}

void TDlgClientStatement::openData()
{
    FIssueDate = pickerDate(*wwDBDTIssueDate);
    if (!FIssueDate.isValid())
        FIssueDate = pickerDate(*wwDBDTToDate);
    // With both pickers empty the far-away To date would put every item in the oldest band.
    if (!FIssueDate.isValid())
        FIssueDate = sys::today();

    // taClient is only opened here if it is not already open; setRunRange then limits it to the
    // printed code range.
    if (!taClient.active())
        taClient.open();
    setRunRange(taClient, {FPrintFrom}, {FPrintTo});
    // Each query is closed before its parameters are set and reopened after, so the new dates take
    // effect. quOpening only needs the From date, since it is the balance brought forward to the
    // start of the period.
    quArJnl.close();
    quArJnl.setParam(QStringLiteral("FromDate"), FFromDate);
    quArJnl.setParam(QStringLiteral("ToDate"), FToDate);
    quArJnl.open();
    quOpening.close();
    quOpening.setParam(QStringLiteral("FromDate"), FFromDate);
    quOpening.open();
    // Aging is measured at the issue date, not at the To date.
    aging.open(FIssueDate);
    // If the layout has no label of this name, no opening date is shown and nothing fails.
    if (auto *openingDate = ppReport1.find<Label>(QStringLiteral("ppLabelOpeningDate")))
        openingDate->setText(ui::formatShortDate(FFromDate));
}

QString TDlgClientStatement::printRange() const
{
    // The printed range is the issue date alone, not the From–To period.
    return ui::formatShortDate(FIssueDate);
}

void TDlgClientStatement::bindReport()
{
    // The balance handlers are attached only if the layout holds a variable named ppBalance;
    // without one the running balance gets no reset or calc.
    if (auto *balance = ppReport1.find<Variable>(QStringLiteral("ppBalance"))) {
        balance->onReset = [this](Variable &v) { ppBalanceReset(v); };
        balance->onCalc = [this](Variable &v) { ppBalanceCalc(v); };
    }
}

void TDlgClientStatement::closeData()
{
    aging.close();
    // Runs from the ship-to and invoice lookups back to the customer table; the destructor also
    // calls this.
    for (db::DataSet *ds : std::initializer_list<db::DataSet *>{&taShipTo, &taInvoice, &quOpening, &quArJnl, &taClient})
        ds->close();
}

void TDlgClientStatement::quArJnlCalcFields(db::DataSet &dataSet)
{
    dataSet.field(u"CReason").setString(journalReason(dataSet.field(u"VoucherType").asString(), true));
}

void TDlgClientStatement::quOpeningCalcFields(db::DataSet &dataSet)
{
    calcNetOpening(dataSet, taClient);
}

void TDlgClientStatement::ppBalanceReset(Variable &balance)
{
    // Starts the running balance from the current customer's row in quOpening.
    resetRunningBalance(balance, quOpening);
}

void TDlgClientStatement::ppBalanceCalc(Variable &balance)
{
    // Adds the current journal row of quArJnl to the running balance.
    addJournalRow(balance, quArJnl);
}

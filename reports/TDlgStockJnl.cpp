/*
 * Builds the stock card report. A master query lists the item codes in the code range that have
 * journal rows; through dsMaster, each code drives the item table, the period's journal rows
 * (quDetail) and the opening query (quOpening). The report groups the journal pipeline by the
 * master's InventoryCode: the group header shows the item and its opening quantity, each detail
 * row shows one journal row with in and out quantities and a running balance, and the footer sums
 * in and out. The running balance is a report variable that starts from quOpening's NetOpening for
 * each item and adds each row's Qty. A second variable shows the customer or vendor of invoice and
 * purchase rows.
 */
#include "reports/TDlgStockJnl.h"

#include "data/dmMData.h"
#include "platform/report/Component.h"
#include "reports/ReportData.h"
#include "reports/ReportLayout.h"
#include "reports/StockQuantityText.h"
#include "reports/StockReportSetup.h"

using namespace report;
using namespace reports;

namespace {

// The stock-range setup gains a date period, which fills FFromDate and FToDate, and fromCloseUp is
// turned off.
ReportDialogSetup cardSetup(const ReportContext &context)
{
    ReportDialogSetup setup =
        stockRangeSetup(context, QStringLiteral("DlgStockJnl"), QStringLiteral("TDlgStockJnl"),
                        LANG_KEY_IN("TDlgStockJnl", "Caption"), LANG_KEY_IN("StockReports", "StockCardLookup.Columns"));
    setup.period = true;
    setup.fromCloseUp = false;
    return setup;
}

// Every item of the range with journal rows at any date; the code comes from the journal, so an item
// deleted from the stock file still has its card.
const QString masterSql = QStringLiteral(
    "select distinct \"InventoryCode\" from \"StockJnl\" where \"InventoryCode\" between :PrintFrom and :PrintTo"
    " order by \"InventoryCode\"");
// The rows of one day in the journal's key order, so that the running quantity is the same on every run.
const QString detailSql = QStringLiteral(
    "select J.*, I.\"ClientCode\" as \"ClientCode\", I.\"ClientEName\" as \"ClientEName\","
    " P.\"VendorCode\" as \"VendorCode\", V.\"EName\" as \"VendorEName\""
    " from \"StockJnl\" J"
    " left join \"Invoice\" I on J.\"Reason\" = 'Invoice' and I.\"InvoiceNo\" = J.\"BillNo\""
    " left join \"Purchase\" P on J.\"Reason\" = 'Purchase' and P.\"InvoiceNo\" = J.\"BillNo\""
    " left join \"Vendor\" V on V.\"VendorCode\" = P.\"VendorCode\""
    " where J.\"InventoryCode\" = :InventoryCode and J.\"JnlDate\" between :FromDate and :ToDate"
    " order by J.\"JnlDate\", J.\"BillNo\", J.\"ItemNo\", J.\"Reason\"");
// The item's opening stock comes along, so the opening never waits for the item table to move.
const QString openingSql = QStringLiteral(
    "select coalesce(sum(J.\"Qty\"), 0) as \"Opening\","
    " (select S.\"OpeningStock\" from \"Stock\" S where S.\"StockCode\" = :InventoryCode) as \"OpeningStock\""
    " from \"StockJnl\" J where J.\"JnlDate\" < :FromDate and J.\"InventoryCode\" = :InventoryCode");

} // namespace

TDlgStockJnl::TDlgStockJnl(const ReportContext &context, QWidget *parent)
    : ReportDialog(context, cardSetup(context), parent),
      ppDBPipelineCompany(QStringLiteral("ppDBPipelineCompany"), context.dataModule->taCompany)
{
    // All data sets share dsOndrel. The three dependent ones follow quMaster's current row through
    // dsMaster.
    db::Database *database = &context.dataModule->dsOndrel;
    quMaster.setDatabase(database);
    quMaster.addField(QStringLiteral("InventoryCode"), db::FieldKind::String, 15);
    quMaster.setSql(masterSql);

    taStock.setDatabase(database);
    taStock.setTableName(QStringLiteral("stock.db"));
    taStock.setIndexFields(QStringLiteral("StockCode"));
    // The item is matched by the master's InventoryCode. It supplies the name and the small unit
    // that the card prints.
    taStock.setMaster(&dsMaster, QStringLiteral("InventoryCode"));

    quDetail.setDatabase(database);
    // The journal columns come from the stockjnl.db layout to match J.*, followed by the four
    // partner columns from the left joins. Those are null when a row is not an invoice or
    // purchase, or when the join finds no match.
    declareTableFields(quDetail, "stockjnl.db");
    for (const char *name : {"ClientCode", "VendorCode"})
        quDetail.addField(QString::fromLatin1(name), db::FieldKind::String, 15);
    for (const char *name : {"ClientEName", "VendorEName"})
        quDetail.addField(QString::fromLatin1(name), db::FieldKind::String, 50);
    // quDetailCalcFields sets one of StockIn or StockOut for each row.
    quDetail.addField(QStringLiteral("CReason"), db::FieldKind::String, 50, db::FieldRole::Calculated);
    quDetail.addField(QStringLiteral("StockIn"), db::FieldKind::Float, 0, db::FieldRole::Calculated);
    quDetail.addField(QStringLiteral("StockOut"), db::FieldKind::Float, 0, db::FieldRole::Calculated);
    quDetail.setSql(detailSql);
    // :InventoryCode is never set in this file. It comes through dsMaster from the master's
    // current row.
    quDetail.setDataSource(&dsMaster);
    quDetail.onCalcFields = [this](db::DataSet &ds) { quDetailCalcFields(ds); };

    quOpening.setDatabase(database);
    // Opening is the journal sum before FromDate. quOpeningCalcFields adds the item's OpeningStock
    // to it to give NetOpening.
    quOpening.addField(QStringLiteral("Opening"), db::FieldKind::Currency).currency = true;
    quOpening.addField(QStringLiteral("OpeningStock"), db::FieldKind::Float);
    quOpening.addField(QStringLiteral("NetOpening"), db::FieldKind::Currency, 0, db::FieldRole::Calculated);
    quOpening.setSql(openingSql);
    quOpening.setDataSource(&dsMaster);
    quOpening.onCalcFields = [this](db::DataSet &ds) { quOpeningCalcFields(ds); };

    // Every item of the master query prints, with or without a stock record or rows in the period.
    ppDBPipelineStock.master = &ppBDEPipelineMaster;
    ppDBPipelineStock.skipWhenNoRecords = false;
    ppDBPipelineStockJnl.master = &ppBDEPipelineMaster;
    ppDBPipelineStockJnl.skipWhenNoRecords = false;
    // The pipelines are registered master first, then its two dependants, then the opening and
    // company pipelines.
    for (Pipeline *p : std::initializer_list<Pipeline *>{&ppBDEPipelineMaster, &ppDBPipelineStock,
                                                         &ppDBPipelineStockJnl, &ppBDEPipelineOpening,
                                                         &ppDBPipelineCompany})
        ppReport1.addPipeline(*p);
    buildReport();
}

TDlgStockJnl::~TDlgStockJnl()
{
    closeData();
}

void TDlgStockJnl::buildReport()
{
    // The unit column takes the last 10 of the width w, from 193.2 to 203.2.
    const double w = 203.2;
    const QRectF date{0, 0, 22, 5}, bill{24, 0, 60, 5}, source{86, 0, 26, 5}, price{114, 0, 22, 5};
    const QRectF in{138, 0, 18, 5}, out{158, 0, 18, 5}, balance{178, 0, 14, 5}, unit{w - 10, 0, 10, 5};
    // Captions run on two lines: code and name at top 0, and the column heads at 5.5 to match the
    // detail. The Balance caption starts 6 further left and is 20 wide (172 to 192), which gives
    // it room.
    buildCommonLayout(ppReport1, {ppDBPipelineCompany.name(),
                                  LANG_KEY_IN("ReportCaptions", "Stock Journal Report"),
                                  false,
                                  {{LANG_KEY_IN("ReportCaptions", "Stock Code"), {0, 0, 30, 5}},
                                   {LANG_KEY_IN("ReportCaptions", "Stock Name"), {32, 0, 100, 5}},
                                   {LANG_KEY_IN("ReportCaptions", "Date"), date.translated(0, 5.5)},
                                   {LANG_KEY_IN("ReportCaptions", "Bill No."), bill.translated(0, 5.5)},
                                   {LANG_KEY_IN("ReportCaptions", "Source"), source.translated(0, 5.5)},
                                   {LANG_KEY_IN("ReportCaptions", "Unit Price"), price.translated(0, 5.5), Qt::AlignRight},
                                   {LANG_KEY_IN("ReportCaptions", "In"), in.translated(0, 5.5), Qt::AlignRight},
                                   {LANG_KEY_IN("ReportCaptions", "Out"), out.translated(0, 5.5), Qt::AlignRight},
                                   {LANG_KEY_IN("ReportCaptions", "Balance"), {balance.left() - 6, 5.5, 20, 5},
                                    Qt::AlignRight}},
                                  2});
    const QString master = ppBDEPipelineMaster.name();
    const QString journal = ppDBPipelineStockJnl.name();
    const QString stock = ppDBPipelineStock.name();

    Section &main = ppReport1.main;
    main = Section();
    // The section walks the journal rows, while the group breaks on the master pipeline's
    // InventoryCode, giving one group per item.
    main.pipeline = journal;
    Group group(QStringLiteral("ppGroup1"), master, QStringLiteral("InventoryCode"));
    group.header = Band(QStringLiteral("ppGroupHeaderBand1"), 7);
    group.header.addDBText(QStringLiteral("ppDBTextStockCode"), {0, 1, 30, 5}, master, QStringLiteral("InventoryCode"))
        .font.bold = true;
    group.header.addDBText(QStringLiteral("ppDBTextEName"), {32, 1, 100, 5}, stock, QStringLiteral("EName"));
    addCaption(group.header, QStringLiteral("ppLabelOpening"), {in.left(), 1, 36, 5},
               LANG_KEY_IN("ReportCaptions", "Opening:"));
    // The opening quantity prints in the balance column at top 1. It is the same NetOpening value
    // that ppBalanceReset uses to start the running balance.
    group.header
        .addDBText(QStringLiteral("ppDBTextNetOpening"), balance.translated(0, 1), ppBDEPipelineOpening.name(),
                   QStringLiteral("NetOpening"), quantityFormat)
        .alignment = Qt::AlignRight;

    // The detail band is 10 high: the first line is at top 0, and the partner name sits under the
    // bill number at top 5.
    main.detail = Band(QStringLiteral("ppDetailBand1"), 10);
    Band &detail = main.detail;
    detail.addDBText(QStringLiteral("ppDBTextJnlDate"), date, journal, QStringLiteral("JnlDate"));
    detail.addDBText(QStringLiteral("ppDBTextBillNo"), bill, journal, QStringLiteral("BillNo"));
    // The variable is calculated on each journal row and reset before each row. A row that is not
    // an invoice or purchase, or has no partner code, therefore prints an empty name.
    auto &name = detail.add<Variable>(QStringLiteral("ppVariableName"), bill.translated(0, 5));
    name.type = VariableType::String;
    name.calcOn = Timing::Traversal;
    name.calcPipeline = journal;
    name.resetOn = Timing::BeforeEachRow;
    detail.addDBText(QStringLiteral("ppDBTextCReason"), source, journal, QStringLiteral("CReason"));
    auto &unitPrice = detail.addDBText(QStringLiteral("ppDBTextUnitPrice"), price, journal, QStringLiteral("UnitPrice"),
                                       amountFormat);
    // A zero UnitPrice prints blank instead of as a formatted zero.
    unitPrice.blankWhenZero = true;
    unitPrice.alignment = Qt::AlignRight;
    // Each row sets only one of StockIn or StockOut, so the other column has no value.
    for (auto [textName, field, rect] : {std::tuple{"ppDBTextStockIn", "StockIn", in},
                                         std::tuple{"ppDBTextStockOut", "StockOut", out}}) {
        auto &text = detail.addDBText(QString::fromLatin1(textName), rect, journal, QString::fromLatin1(field),
                                      quantityFormat);
        text.blankWhenZero = true;
        text.alignment = Qt::AlignRight;
    }
    // The balance is calculated on each journal row and reset when the master pipeline moves to
    // the next item. bindReport attaches its handlers.
    auto &running = detail.add<Variable>(QStringLiteral("ppBalance"), balance);
    running.type = VariableType::Double;
    running.displayFormat = quantityFormat;
    running.alignment = Qt::AlignRight;
    running.calcOn = Timing::Traversal;
    running.calcPipeline = journal;
    running.resetOn = Timing::Traversal;
    running.resetPipeline = master;
    detail.addDBText(QStringLiteral("ppDBTextESmallUnit"), unit, stock, QStringLiteral("ESmallUnit"));

    group.footer = Band(QStringLiteral("ppGroupFooterBand1"), 8);
    group.footer.add<Shape>(QStringLiteral("ppDBCalcLine"), {in.left(), 0.5, out.right() - in.left(), 0}).form =
        Shape::Form::HorizontalLine;
    // Both sums reset for each group (group.name), giving each item's in and out totals for the
    // period.
    addSum(group.footer, QStringLiteral("ppDBCalcStockIn"), in.translated(0, 1.5), journal, QStringLiteral("StockIn"),
           quantityFormat, group.name);
    addSum(group.footer, QStringLiteral("ppDBCalcStockOut"), out.translated(0, 1.5), journal, QStringLiteral("StockOut"),
           quantityFormat, group.name);
    main.groups.push_back(std::move(group));
    fitToDefaultPaper(ppReport1);
    ppReport1.keepAsBuiltIn();
}

void TDlgStockJnl::openData()
{
    // Details first: closing the master would otherwise re-run them without their item.
    quOpening.close();
    quDetail.close();
    taStock.close();
    quMaster.close();
    // The master parameters are set while it is closed. Reopening the master puts dsMaster on its
    // first row, and taStock and the detail queries then open against that row.
    quMaster.setParam(QStringLiteral("PrintFrom"), FPrintFrom);
    quMaster.setParam(QStringLiteral("PrintTo"), FPrintTo);
    quMaster.open();
    taStock.open();
    // Only the dates are set on the detail queries, because InventoryCode arrives through
    // dsMaster. quOpening needs only FromDate because it sums the rows before that date.
    quDetail.setParam(QStringLiteral("FromDate"), FFromDate);
    quDetail.setParam(QStringLiteral("ToDate"), FToDate);
    quDetail.open();
    quOpening.setParam(QStringLiteral("FromDate"), FFromDate);
    quOpening.open();
}

// The handlers go onto the variables found by name in the built report. If a variable is missing,
// it is left without handlers.
void TDlgStockJnl::bindReport()
{
    if (auto *balance = ppReport1.find<Variable>(QStringLiteral("ppBalance"))) {
        balance->onReset = [this](Variable &v) { ppBalanceReset(v); };
        balance->onCalc = [this](Variable &v) { ppBalanceCalc(v); };
    }
    if (auto *name = ppReport1.find<Variable>(QStringLiteral("ppVariableName"))) {
        name->onReset = [this](Variable &v) { ppVariableNameReset(v); };
        name->onCalc = [this](Variable &v) { ppVariableNameCalc(v); };
    }
}

// The printed range text comes from the date period FFromDate to FToDate.
QString TDlgStockJnl::printRange() const
{
    return rangeText(DateRange{FFromDate, FToDate});
}

void TDlgStockJnl::closeData()
{
    // Closes in the same detail-first order that openData uses.
    for (db::DataSet *ds : std::initializer_list<db::DataSet *>{&quOpening, &quDetail, &taStock, &quMaster})
        ds->close();
}

// CReason is the translated source text for the Reason code. Qty 5 sets StockIn to 5, and Qty -3
// sets StockOut to 3. Qty 0 goes to StockOut as zero, which prints blank.
void TDlgStockJnl::quDetailCalcFields(db::DataSet &dataSet)
{
    dataSet.field(u"CReason").setString(keyText(stockJournalSourceKey(dataSet.field(u"Reason").asString())));
    const double qty = dataSet.field(u"Qty").asFloat();
    if (qty > 0)
        dataSet.field(u"StockIn").setFloat(qty);
    else
        dataSet.field(u"StockOut").setFloat(-qty);
}

// Example: OpeningStock 20 and Opening -4.5 give NetOpening 15.5.
void TDlgStockJnl::quOpeningCalcFields(db::DataSet &dataSet)
{
    const money::Scaled net =
        money::Scaled(dataSet.field(u"OpeningStock").asFloat()) + money::Scaled(dataSet.field(u"Opening").asFloat());
    dataSet.field(u"NetOpening").setFloat(net.toDouble());
}

// The balance falls back to 0 when quOpening is closed or empty.
void TDlgStockJnl::ppBalanceReset(Variable &balance)
{
    balance.setValue(quOpening.active() && !quOpening.isEmpty() ? quOpening.field(u"NetOpening").asFloat() : 0.0);
}

// Adds the signed Qty of quDetail's current row. Starting from an opening of 15.5, rows of +5 and
// -3 bring the balance to 20.5 and then 17.5.
void TDlgStockJnl::ppBalanceCalc(Variable &balance)
{
    balance.add(quDetail.field(u"Qty").asFloat());
}

void TDlgStockJnl::ppVariableNameReset(Variable &name)
{
    name.setValue(QString());
}

// Only Invoice and Purchase rows get a partner, and only when the joined code is not null. The
// text is the code, two spaces, then the name. Rows with any other reason keep the empty value set
// on reset.
void TDlgStockJnl::ppVariableNameCalc(Variable &name)
{
    const QString reason = quDetail.field(u"Reason").asString();
    auto partner = [&](const char16_t *code, const char16_t *partnerName) {
        if (!quDetail.field(code).isNull())
            name.setValue(QString(quDetail.field(code).asString() + QStringLiteral("  ")
                                  + quDetail.field(partnerName).asString()));
    };
    if (reason == QLatin1String("Invoice"))
        partner(u"ClientCode", u"ClientEName");
    else if (reason == QLatin1String("Purchase"))
        partner(u"VendorCode", u"VendorEName");
}

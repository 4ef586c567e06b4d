/*
 * Provides the shared base for reports that show two lists per group. The TradeSide constants
 * describe the sales and purchase tables, and the free functions turn a side into a dialog setup,
 * SQL and list fields. TwoListReport ties to report pipelines a master query, a name table that
 * follows it, and two lists (documents and returns) driven by the master row, and it builds the
 * grouped layout. LineSumReport adds a stock range and per-item or per-party sums. Each run closes
 * the data sets, binds parameters through setParams and reopens them master first, and the group
 * footer and summary subtract returns from documents as they generate.
 */
#include "reports/TwoListReport.h"

#include "data/dmMData.h"
#include "platform/lang/Translator.h"
#include "platform/report/Component.h"
#include "platform/ui/DBLookupCombo.h"
#include "reports/ReportSelection.h"
#include "reports/StockQuantityText.h"

using namespace report;

namespace reports {

namespace {

// TradeSide holds the party source as a function of the data module, so a constant side can reach
// the source of whichever module a dialog uses.
db::DataSource &clientSource(TdmMasterData &module)
{
    return module.dsClient;
}

// The sales side uses the invoice and sales-return tables and the receivables journal and open
// items. Its cost flag is true, so its stock lines carry TotalCost. Its range captions are
// nullopt, so partyRangeSetup sets none of its own.
const TradeSide sales{"Invoice",
                      "InvItem",
                      "SR",
                      "SRItem",
                      "Client",
                      "ClientCode",
                      "CLIENT.DB",
                      "ArJnl",
                      "Arunpay",
                      true,
                      clientSource,
                      LANG_KEY_IN("ReportDialog", "ClientLookup.Columns"),
                      LANG_KEY_IN("ReportCaptions", "Salesman"),
                      LANG_KEY_IN("ReportCaptions", "Sales Invoice"),
                      LANG_KEY_IN("ReportCaptions", "Sales Return"),
                      std::nullopt,
                      std::nullopt,
                      LANG_KEY_IN("ReportCaptions", "Customer Code"),
                      LANG_KEY_IN("ReportCaptions", "Customer Name"),
                      LANG_KEY_IN("ReportCaptions", "Sales Invoice Total:"),
                      LANG_KEY_IN("ReportCaptions", "Sales Return Total:")};

db::DataSource &vendorSource(TdmMasterData &module)
{
    return module.dsVendor;
}

// The purchase side uses vendor invoices and returns, the payables journal and ApUnpay. Cost is
// off, so purchase stock lines have no TotalCost column or field. The person column is captioned
// Prepared by, and the range labels have their own captions.
const TradeSide purchases{"Purchase",
                          "PurItem",
                          "VR",
                          "VRItem",
                          "Vendor",
                          "VendorCode",
                          "Vendor.DB",
                          "ApJnl",
                          "ApUnpay",
                          false,
                          vendorSource,
                          LANG_KEY_IN("TwoListReport", "VendorLookup.Columns"),
                          LANG_KEY_IN("ReportCaptions", "Prepared by"),
                          LANG_KEY_IN("ReportCaptions", "Vendor Invoice"),
                          LANG_KEY_IN("ReportCaptions", "Purchase Return"),
                          LANG_KEY_IN("TwoListReport", "LabelVFrom.Caption"),
                          LANG_KEY_IN("TwoListReport", "LabelVTo.Caption"),
                          LANG_KEY_IN("ReportCaptions", "Vendor Code"),
                          LANG_KEY_IN("ReportCaptions", "Vendor Name"),
                          LANG_KEY_IN("ReportCaptions", "Vendor Invoice Total:"),
                          LANG_KEY_IN("ReportCaptions", "Purchase Return Total:")};

// These are the stock range's captions and lookup columns, shared by every report that has a stock
// range.
const lang::Key stockFromKey = LANG_KEY_IN("TwoListReport", "LabelSFrom.Caption");
const lang::Key stockToKey = LANG_KEY_IN("TwoListReport", "LabelSTo.Caption");
const lang::Key stockColumnsKey = LANG_KEY_IN("TwoListReport", "StockLookup.Columns");
const lang::Key subTotalKey = LANG_KEY_IN("ReportCaptions", "Sub-Total:");

// This one name ties the group to the variables that reset at its start.
const QString groupName = QStringLiteral("ppGroup1");

// Quantity sums print in quantityFormat and every other kind in amountFormat.
QString sumFormat(SumKind kind)
{
    return kind == SumKind::Quantity ? quantityFormat : amountFormat;
}

} // namespace

// Returns the static sales side; the reference stays valid for the program's whole life, so
// reports may keep it.
const TradeSide &salesSide()
{
    return sales;
}

const TradeSide &purchaseSide()
{
    return purchases;
}

// The range lookup lists parties from the side's source by its code field, with the period
// switched on. The range captions are the side's own, which are nullopt for sales.
ReportDialogSetup partyRangeSetup(const ReportContext &context, const TradeSide &side, const QString &formName,
                                  const QString &dialog, const lang::Key &caption)
{
    ReportDialogSetup setup{formName, dialog, caption};
    setup.lookupSource = &side.partySource(*context.dataModule);
    setup.lookupField = QString::fromLatin1(side.partyCode);
    setup.lookupColumns = side.partyColumns;
    setup.period = true;
    setup.fromCaption = side.fromCaption;
    setup.toCaption = side.toCaption;
    return setup;
}

// The gross follows the line's own amount rule: a line priced in the small unit is its quantity times the
// price; one priced per large unit adds the small remainder at the price per small unit (a quantity per
// large unit of 0 or less counts as 1).
QString stockLinesSql(const TradeSide &side, const char *header, const char *lines)
{
    const QString p = QStringLiteral("coalesce(l.\"UnitPrice\", 0)");
    // Worked example: 2 large and 6 small units at 24 per large unit, with 12 per large unit, give
    // 2 × 24 + 6 × 24 / 12 = 60. A null Qty or UnitQty fails the equality test and takes the
    // large/small branch.
    const QString gross =
        QStringLiteral("(case when l.\"Qty\" = l.\"UnitQty\" then coalesce(l.\"UnitQty\", 0) * %1"
                       " else coalesce(l.\"LargeQty\", 0) * %1 + coalesce(l.\"SmallQty\", 0) * %1"
                       " / (case when s.\"QtyPerLargeUnit\" > 0 then s.\"QtyPerLargeUnit\" * 1.0 else 1.0 end) end)")
            .arg(p);
    // The item discount and both header discounts compound. For example, 60 with 10 %, 5 % and 0 %
    // gives 60 × 0.9 × 0.95 = 51.30, so DiscountAmount is 8.70.
    const QString net = QStringLiteral("%1 * (1 - coalesce(l.\"ItemDiscount\", 0) / 100.0)"
                                       " * (1 - coalesce(h.\"DiscountRate\", 0) / 100.0)"
                                       " * (1 - coalesce(h.\"DiscountRate2\", 0) / 100.0)")
                            .arg(gross);
    // The column order here must match declareStockLineFields, and TotalCost is spliced in for
    // cost sides only, at the same place. The left join keeps a line whose item is gone, using a
    // divisor of 1.
    return QStringLiteral(
               "select h.\"InvoiceDate\", h.\"InvoiceNo\", h.\"Saleman\", h.\"DiscountRate\", h.\"DiscountRate2\","
               " l.\"InventoryCode\", coalesce(l.\"UnitQty\", 0) as \"UnitQty\", %1 as \"UnitPrice\", l.\"LargeUnit\","
               " l.\"SmallUnit\", coalesce(l.\"LargeQty\", 0) as \"LargeQty\", coalesce(l.\"SmallQty\", 0) as \"SmallQty\","
               " coalesce(l.\"Qty\", 0) as \"Qty\",%2 %3 as \"Amt\", %4 - %3 as \"DiscountAmount\""
               " from \"%5\" l join \"%6\" h on h.\"InvoiceNo\" = l.\"InvoiceNo\""
               " left join \"Stock\" s on s.\"StockCode\" = l.\"InventoryCode\""
               " where l.\"InventoryCode\" = :InventoryCode and h.\"InvoiceDate\" between :FromDate and :ToDate"
               " order by h.\"InvoiceDate\", h.\"InvoiceNo\", l.\"ItemNo\"")
        .arg(p, side.cost ? QStringLiteral(" coalesce(l.\"TotalCost\", 0) as \"TotalCost\",") : QString(), net, gross,
             QLatin1String(lines), QLatin1String(header));
}

// Every party with a journal row of the period (a receipt alone will do), in code order.
QString journalPartiesSql(const TradeSide &side)
{
    // distinct keeps one row per party however many journal rows it has. The code range comes from
    // PrintFrom and PrintTo.
    return QStringLiteral("select distinct \"%1\" from \"%2\" where \"JnlDate\" between :FromDate and :ToDate"
                          " and \"%1\" between :PrintFrom and :PrintTo order by \"%1\"")
        .arg(QLatin1String(side.partyCode), QLatin1String(side.journal));
}

// The party's documents of the period; the header discounts are in the document's currency.
QString documentTotalsSql(const TradeSide &side, const char *table)
{
    // A null CurRate counts as 0, so such a document shows no discount and a net equal to its
    // ItemTotal. The party column, named by side.partyCode, is selected as well.
    return QStringLiteral(
               "select \"InvoiceDate\", \"InvoiceNo\", coalesce(\"ItemTotal\", 0) as \"ItemTotal\", \"ForeignItemTotal\","
               " \"Saleman\", \"%1\","
               " (coalesce(\"DiscountAmount\", 0) + coalesce(\"DiscountAmount2\", 0)) * coalesce(\"CurRate\", 0)"
               " as \"TotalDiscountAmount\","
               " coalesce(\"ItemTotal\", 0) - (coalesce(\"DiscountAmount\", 0) + coalesce(\"DiscountAmount2\", 0))"
               " * coalesce(\"CurRate\", 0) as \"NetAmount\""
               " from \"%2\" where \"%1\" = :%1 and \"InvoiceDate\" between :FromDate and :ToDate"
               " order by \"InvoiceDate\", \"InvoiceNo\"")
        .arg(QLatin1String(side.partyCode), QLatin1String(table));
}

// Items on a document or a return line of the period for a party of the range: an item only returned
// still counts in the return totals. Lines without a stock code stay out.
QString tradedItemsSql(const TradeSide &side)
{
    // One template is filled twice: once for the documents' lines and header, once for the
    // returns'.
    const QString one = QStringLiteral(
        "select l.\"InventoryCode\" from \"%1\" l join \"%2\" h on h.\"InvoiceNo\" = l.\"InvoiceNo\""
        " where l.\"InventoryCode\" between :FromStock and :ToStock and l.\"InventoryCode\" <> ''"
        " and h.\"InvoiceDate\" between :FromDate and :ToDate and h.\"%3\" between :PrintFrom and :PrintTo");
    const QString code = QLatin1String(side.partyCode);
    // union drops duplicates, so an item both bought and returned appears once, and the order by
    // sorts the whole union.
    return one.arg(QLatin1String(side.lines), QLatin1String(side.header), code) + QStringLiteral(" union ") +
           one.arg(QLatin1String(side.returnLines), QLatin1String(side.returnHeader), code) +
           QStringLiteral(" order by \"InventoryCode\"");
}

// The fields follow the select's column order, with TotalCost only on cost sides. AutoUnitQty is a
// calculated string whose size the caller chooses.
void declareStockLineFields(db::DataSet &list, const TradeSide &side, int unitQtySize)
{
    using K = db::FieldKind;
    declareListFields(list, {{"InvoiceDate", K::Date}, {"InvoiceNo", K::String}, {"Saleman", K::String},
                             {"DiscountRate", K::Float}, {"DiscountRate2", K::Float}, {"InventoryCode", K::String},
                             {"UnitQty", K::Float}, {"UnitPrice", K::Currency}, {"LargeUnit", K::String},
                             {"SmallUnit", K::String}, {"LargeQty", K::Float}, {"SmallQty", K::Float},
                             {"Qty", K::Float}});
    if (side.cost)
        declareListFields(list, {{"TotalCost", K::Currency}});
    declareListFields(list, {{"Amt", K::Float}, {"DiscountAmount", K::Float}});
    list.addField(QStringLiteral("AutoUnitQty"), K::String, unitQtySize, db::FieldRole::Calculated);
}

TwoListReport::TwoListReport(const ReportContext &context, ReportDialogSetup setup, const TradeSide &tradeSide,
                             const TwoListData &data, QWidget *parent)
    : ReportDialog(context,
                   [&] {
                       // This is set before the setup moves into the base, which is built before
                       // any member. Only Always turns the setup's fromCloseUp on; WhenPicked is
                       // handled by the connection below.
                       setup.fromCloseUp = data.fromCloseUp == CloseUpRule::Always;
                       return std::move(setup);
                   }(),
                   parent),
      side(tradeSide), quMaster(QString::fromLatin1(data.master)), taName(QString::fromLatin1(data.nameTable)),
      quDocuments(QString::fromLatin1(data.documents)), quReturns(QString::fromLatin1(data.returns)),
      ppBDEPipelineCompany(QStringLiteral("ppBDEPipelineCompany"), context.dataModule->taCompany)
{
    // The master, the name table and both lists all run on the data module's dsOndrel database.
    db::Database *database = &context.dataModule->dsOndrel;
    quMaster.setDatabase(database);
    taName.setDatabase(database);
    taName.setTableName(QString::fromLatin1(data.nameFile));
    taName.setIndexFields(QString::fromLatin1(data.nameIndex));
    // The name table follows the master row through masterField, so the group header can show each
    // code's name.
    taName.setMaster(&dsMaster, QString::fromLatin1(data.masterField));
    for (db::Query *list : {&quDocuments, &quReturns}) {
        list->setDatabase(database);
        // The lists follow the master's code, not the name table: a party or an item deleted since keeps
        // its rows and its part of the totals.
        list->setDataSource(&dsMaster);
        // The row hook calls the virtual calcRow, so the derived report's override fills its
        // calculated fields.
        list->onCalcFields = [this](db::DataSet &row) { calcRow(row); };
    }
    // With WhenPicked, wwDBLCFromCloseUp runs only when the drop-down closes on a choice.
    if (data.fromCloseUp == CloseUpRule::WhenPicked)
        connect(wwDBLCFrom, &ui::LookupEdit::closeUp, this, [this](bool chosen) {
            if (chosen)
                wwDBLCFromCloseUp();
        });

    // Every group prints, also one whose two lists are empty.
    for (Pipeline *list : std::initializer_list<Pipeline *>{&ppBDEPipelineDetail, &ppBDEPipelineSr}) {
        list->master = &ppBDEPipelineMaster;
        list->skipWhenNoRecords = false;
    }
    // Registers all five pipelines with the report, including the company pipeline that the common
    // header reads.
    for (Pipeline *p : std::initializer_list<Pipeline *>{&ppBDEPipelineMaster, &ppBDEPipelineName, &ppBDEPipelineDetail,
                                                         &ppBDEPipelineSr, &ppBDEPipelineCompany})
        ppReport1.addPipeline(*p);
}

TwoListReport::~TwoListReport()
{
    // Closes the data sets, and also the stock table if showDefaults opened it.
    closeData();
}

void declareListFields(db::DataSet &dataSet, std::initializer_list<std::pair<const char *, db::FieldKind>> fields)
{
    // Strings get 80 characters and other kinds size 0; only Currency kinds are flagged as
    // currency.
    for (auto [name, kind] : fields)
        dataSet.addField(QString::fromLatin1(name), kind, kind == db::FieldKind::String ? 80 : 0).currency =
            kind == db::FieldKind::Currency;
}

// With byParty true, there is one row per party and item for the master's item, with parties
// limited to the print range. With byParty false, there is one row per item for the master's
// party, with items limited to the stock range and blank codes left out. The names come from the
// party table or the stock table to match.
QString lineSumsSql(const TradeSide &side, const char *header, const char *lines, bool byParty)
{
    const QString code = QLatin1String(side.partyCode);
    const QString names = byParty ? QStringLiteral("p.\"EName\", p.\"CName\"") : QStringLiteral("s.\"EName\", s.\"CName\"");
    const QString units = QStringLiteral("s.\"QtyPerLargeUnit\", s.\"ELargeUnit\", s.\"ESmallUnit\"");
    const QString key = byParty ? QStringLiteral("h.\"%1\", l.\"InventoryCode\"").arg(code)
                                : QStringLiteral("l.\"InventoryCode\"");
    const QString condition =
        byParty ? QStringLiteral("l.\"InventoryCode\" = :InventoryCode and h.\"%1\" between :PrintFrom and :PrintTo").arg(code)
                : QStringLiteral("h.\"%1\" = :%1 and l.\"InventoryCode\" between :StockFrom and :StockTo"
                                 " and l.\"InventoryCode\" <> ''")
                      .arg(code);
    // NetAmount sums each line's NetItemAmount after both header discounts; for example, 100 with
    // 10 % and 5 % adds 100 × 0.9 × 0.95 = 85.5. The unit columns are in the group by because they
    // are selected without being aggregated.
    return QStringLiteral(
               "select %1, %2, sum(coalesce(l.\"Qty\", 0)) as \"TotalQty\","
               " sum(coalesce(l.\"NetItemAmount\", 0) * (1 - coalesce(h.\"DiscountRate\", 0) / 100.0)"
               " * (1 - coalesce(h.\"DiscountRate2\", 0) / 100.0)) as \"NetAmount\","
               " coalesce(s.\"QtyPerLargeUnit\", 0) as \"QtyPerLargeUnit\", s.\"ELargeUnit\" as \"LargeUnit\","
               " s.\"ESmallUnit\" as \"SmallUnit\""
               " from \"%3\" l join \"%4\" h on h.\"InvoiceNo\" = l.\"InvoiceNo\""
               " left join \"Stock\" s on s.\"StockCode\" = l.\"InventoryCode\""
               " left join \"%5\" p on p.\"%6\" = h.\"%6\""
               " where %7 and h.\"InvoiceDate\" between :FromDate and :ToDate"
               " group by %1, %2, %8 order by %1")
        .arg(key, names, QLatin1String(lines), QLatin1String(header), QLatin1String(side.party), code, condition, units);
}

void declareLineSumFields(db::DataSet &dataSet, const TradeSide &side, bool byParty)
{
    using K = db::FieldKind;
    // The party code field is declared first, and only when byParty, to match the select's first
    // column.
    if (byParty)
        dataSet.addField(QString::fromLatin1(side.partyCode), K::String, 20);
    declareListFields(dataSet, {{"InventoryCode", K::String}, {"EName", K::String}, {"CName", K::String},
                                {"TotalQty", K::Float}, {"NetAmount", K::Float}, {"QtyPerLargeUnit", K::Float},
                                {"LargeUnit", K::String}, {"SmallUnit", K::String}});
    dataSet.addField(QStringLiteral("AutoQty"), K::String, 100, db::FieldRole::Calculated);
}

void calcAutoQty(db::DataSet &row)
{
    // Builds AutoQty through summedAutoQty from the row's summed quantity, its units per large
    // unit and the two unit names.
    row.field(u"AutoQty").setString(summedAutoQty(row.field(u"TotalQty").asFloat(), row.field(u"QtyPerLargeUnit").asFloat(),
                                                  row.field(u"LargeUnit").asString(), row.field(u"SmallUnit").asString()));
}

// Sets up both lists as line sums over the same side, then builds a letter-size layout with code,
// name, quantity, unit and net amount columns.
LineSumReport::LineSumReport(const ReportContext &context, ReportDialogSetup setup, const TradeSide &tradeSide,
                             const TwoListData &data, const lang::Key &title, bool byParty, QWidget *parent)
    : TwoListReport(context, std::move(setup), tradeSide, data, parent), m_byParty(byParty)
{
    // Grouped by item, the stock range comes first in the caption.
    addStockRange(byParty);
    // The same SQL shape serves documents and returns, each on its own header and line tables.
    quDocuments.setSql(lineSumsSql(side, side.header, side.lines, byParty));
    quReturns.setSql(lineSumsSql(side, side.returnHeader, side.returnLines, byParty));
    declareLineSumFields(quDocuments, side, byParty);
    declareLineSumFields(quReturns, side, byParty);

    const QRectF code{0, 0, 30, 5}, name{32, 0, 80, 5}, qty{114, 0, 26, 5}, unit{141, 0, 14, 5}, amount{157, 0, 38, 5};
    // byParty groups by item with rows naming parties; otherwise the report groups by party with
    // rows naming items. Only a one-item group has a single unit, so only byParty prints
    // ESmallUnit from the name pipeline beside the quantity sums.
    TwoListLayout layout{
        title,
        PageSetup::letter(),
        byParty ? "InventoryCode" : side.partyCode,
        "EName",
        {{byParty ? side.partyCode : "InventoryCode",
          byParty ? side.partyCodeCaption : LANG_KEY_IN("ReportCaptions", "Stock Code"), code},
         {"EName", byParty ? side.partyNameCaption : LANG_KEY_IN("ReportCaptions", "Stock Name"), name},
         {"TotalQty", LANG_KEY_IN("ReportCaptions", "Quantity"), qty, quantityFormat, Qt::AlignRight},
         {"SmallUnit", LANG_KEY_IN("ReportCaptions", "Unit"), unit},
         {"NetAmount", LANG_KEY_IN("ReportCaptions", "Net Amount"), amount, amountFormat, Qt::AlignRight}},
        {{"TotalQty", qty, SumKind::Quantity}, {"NetAmount", amount}},
        byParty ? "ESmallUnit" : nullptr,
        side.documentList,
        side.returnList,
        LANG_KEY_IN("ReportCaptions", "Individual Total:"),
        side.documentTotal,
        side.returnTotal,
        LANG_KEY_IN("ReportCaptions", "Net Total:")};
    // A party's items stay on one page where they can; an item's parties flow.
    layout.keepGroupTogether = !byParty;
    buildTwoListLayout(layout);
}

// With byParty, the traded-items master takes the stock range and the lists take the party range;
// otherwise the lists take the stock range. The master's parameters are FromStock and ToStock,
// while the lists' are StockFrom and StockTo.
void LineSumReport::setParams()
{
    setRangeAndPeriod();
    if (m_byParty) {
        quMaster.setParam(QStringLiteral("FromStock"), FStockFrom);
        quMaster.setParam(QStringLiteral("ToStock"), FStockTo);
    }
    for (db::Query *query : {&quDocuments, &quReturns}) {
        if (m_byParty) {
            query->setParam(QStringLiteral("PrintFrom"), FPrintFrom);
            query->setParam(QStringLiteral("PrintTo"), FPrintTo);
        } else {
            query->setParam(QStringLiteral("StockFrom"), FStockFrom);
            query->setParam(QStringLiteral("StockTo"), FStockTo);
        }
    }
}

// Only the master gets the party range here, while the dates go to all three queries.
void TwoListReport::setRangeAndPeriod()
{
    quMaster.setParam(QStringLiteral("PrintFrom"), FPrintFrom);
    quMaster.setParam(QStringLiteral("PrintTo"), FPrintTo);
    for (db::Query *query : {&quMaster, &quDocuments, &quReturns}) {
        query->setParam(QStringLiteral("FromDate"), FFromDate);
        query->setParam(QStringLiteral("ToDate"), FToDate);
    }
}

// The stock combos exist only after this call, and retranslate, showDefaults, openData and
// printRange test wwDBLCSFrom for them. first puts the stock range first in the printed range
// caption.
void TwoListReport::addStockRange(bool first)
{
    m_stockFirst = first;
    // Typing is off, so the ends of the stock range come only from the lookup lists.
    for (auto [combo, name] : {std::pair{&wwDBLCSFrom, "wwDBLCSFrom"}, std::pair{&wwDBLCSTo, "wwDBLCSTo"}}) {
        *combo = new ui::DBLookupCombo(this);
        (*combo)->setObjectName(QString::fromLatin1(name));
        (*combo)->setTypingAllowed(false);
        (*combo)->setMinimumWidth(220);
    }
    addFieldRow(wwDBLCSFrom, QStringLiteral("LabelSFrom"), stockFromKey);
    addFieldRow(wwDBLCSTo, QStringLiteral("LabelSTo"), stockToKey);
    // Closing the from-list copies its text into the to-list, whether or not a choice was made.
    connect(wwDBLCSFrom, &ui::LookupEdit::closeUp, this, [this] { wwDBLCSFromCloseUp(); });
    // Called here so the new combos get their lookups at once.
    retranslate();
}

void TwoListReport::retranslate()
{
    ReportDialog::retranslate();
    // A report without a stock range has nothing more to translate.
    if (!wwDBLCSFrom)
        return;
    const QList<ui::GridColumn> columns = ui::parseColumnList(lang::text(stockColumnsKey));
    for (ui::DBLookupCombo *combo : {wwDBLCSFrom, wwDBLCSTo})
        combo->setLookup(&context().dataModule->dsStock, QStringLiteral("StockCode"), columns);
}

void TwoListReport::wwDBLCSFromCloseUp()
{
    wwDBLCSTo->setText(wwDBLCSFrom->text());
}

void TwoListReport::showDefaults()
{
    if (!wwDBLCSFrom)
        return;
    db::Table &stock = context().dataModule->taStock;
    // Records whether the stock table was closed, so that closeData closes only what this code
    // opened.
    m_stockOpenedHere = !stock.active();
    stock.open();
    QString first, last;
    // The first and last rows give the default range, and an empty table leaves both ends blank.
    if (!stock.isEmpty()) {
        stock.first();
        first = stock.field(u"StockCode").asString();
        stock.last();
        last = stock.field(u"StockCode").asString();
    }
    wwDBLCSFrom->setText(first);
    wwDBLCSTo->setText(last);
}

void TwoListReport::openData()
{
    if (wwDBLCSFrom) {
        // The stock range is read when the data opens, before setParams binds it.
        const CodeRange stock = repairCodeRange(wwDBLCSFrom->text(), wwDBLCSTo->text());
        FStockFrom = stock.from;
        FStockTo = stock.to;
    }
    // The lists first: closing the master would otherwise re-run them without their group.
    quReturns.close();
    quDocuments.close();
    taName.close();
    quMaster.close();
    // The virtual setParams binds each report's parameters while all four sets are closed.
    setParams();
    // The master reopens first, then the name table and the lists that follow its row.
    quMaster.open();
    taName.open();
    quDocuments.open();
    quReturns.open();
}

void TwoListReport::closeData()
{
    // Uses the same closing order as openData, with the lists closed before the master.
    for (db::DataSet *ds : std::initializer_list<db::DataSet *>{&quReturns, &quDocuments, &taName, &quMaster})
        ds->close();
    // Resetting the flag stops a second closeData from closing the table again.
    if (m_stockOpenedHere) {
        context().dataModule->taStock.close();
        m_stockOpenedHere = false;
    }
}

QString TwoListReport::printRange() const
{
    // The caption lists the party range, then the stock range (placed before it when m_stockFirst,
    // after it otherwise), then the period. A byParty line-sum report therefore prints stock,
    // party, dates.
    QStringList ranges{rangeText(CodeRange{FPrintFrom, FPrintTo})};
    if (wwDBLCSFrom)
        ranges.insert(m_stockFirst ? 0 : 1, rangeText(CodeRange{FStockFrom, FStockTo}));
    ranges << rangeText(DateRange{FFromDate, FToDate});
    return printRangeCaption(ranges);
}

void TwoListReport::buildTwoListLayout(const TwoListLayout &layout)
{
    // Kept for bindReport and the two before-generate handlers, which find components by these
    // field names.
    m_sums = layout.sums;
    CommonLayout common{ppBDEPipelineCompany.name(), layout.title, true, {}, 1, layout.page};
    for (const ListColumn &column : layout.columns)
        common.columns.push_back({column.caption, column.rectMm, column.alignment});
    buildCommonLayout(ppReport1, common);
    // The subreports span the printable width of the page just set.
    const double width = printableWidth(ppReport1);
    const QString master = ppBDEPipelineMaster.name(), name = ppBDEPipelineName.name();

    Section &main = ppReport1.main;
    main = Section();
    main.pipeline = master;
    // The group breaks on groupField of the master pipeline, and its header shows the bold code
    // and the name from the name pipeline.
    Group group(groupName, master, QString::fromLatin1(layout.groupField));
    group.keepTogether = layout.keepGroupTogether;
    group.header = Band(QStringLiteral("ppGroupHeaderBand1"), 7);
    group.header.addDBText(QStringLiteral("ppDBTextGroupCode"), {0, 1, 30, 5}, master,
                           QString::fromLatin1(layout.groupField))
        .font.bold = true;
    group.header.addDBText(QStringLiteral("ppDBTextGroupName"), {32, 1, 100, 5}, name,
                           QString::fromLatin1(layout.nameField));

    // The sums must be non-empty and ordered left to right, because the rules run from the first
    // sum's left edge to the last sum's right edge: 114 to 195 mm (81 mm) for the line-sum layout.
    const double left = layout.sums.front().rectMm.left();
    const double right = layout.sums.back().rectMm.right();
    // The total caption ends 2 mm before the first sum and is clamped at 0. For example, a first
    // sum at 114 mm places it at 69 to 112 mm.
    const QRectF totalCaption{std::max(0.0, left - 45), 1.5, 43, 5};
    auto addRule = [&](Band &band, const QString &name) {
        band.add<Shape>(name, {left, 0.5, right - left, 0}).form = Shape::Form::HorizontalLine;
    };
    // A unit prints only when there is a unit field, and only beside quantity sums, 1 mm right of
    // the sum, read from the name pipeline.
    auto addUnit = [&](Band &band, const QString &name, const ListSum &sum, double top) {
        if (layout.sumUnitField && sum.kind == SumKind::Quantity)
            band.addDBText(name, {sum.rectMm.right() + 1, top, 14, 5}, ppBDEPipelineName.name(),
                           QString::fromLatin1(layout.sumUnitField));
    };

    // The 24 mm band holds both subreports, documents at 0 mm and returns at 12 mm, each 11 mm
    // tall.
    main.detail = Band(QStringLiteral("ppDetailBand1"), 24);
    auto addList = [&](const QString &kind, double top, const DataSetPipeline &pipeline, const lang::Key &title,
                       const QString &rowPrefix) {
        // Each list is its own subreport on its pipeline, with a title, one row per list record
        // and a sub-total summary.
        auto &sub = main.detail.add<SubReport>(QStringLiteral("ppSubReport") + kind, {0, top, width, 11});
        Section &list = *sub.child;
        list.pipeline = pipeline.name();
        list.title = Band(QStringLiteral("ppTitleBand") + kind, 6);
        addCaption(list.title, QStringLiteral("ppLabelList") + kind, {0, 0.5, 80, 5}, title).font.bold = true;
        list.detail = Band(QStringLiteral("ppDetailBand") + kind, 5);
        for (const ListColumn &column : layout.columns) {
            auto &text = list.detail.addDBText(rowPrefix + QLatin1String(column.field), column.rectMm,
                                               pipeline.name(), QString::fromLatin1(column.field), column.format);
            text.alignment = column.alignment;
        }
        list.summary = Band(QStringLiteral("ppSummaryBand") + kind, 8);
        addRule(list.summary, QStringLiteral("ppLineSubTotal") + kind);
        addCaption(list.summary, QStringLiteral("ppLabelSubTotal") + kind, totalCaption, subTotalKey, Qt::AlignRight);
        for (const ListSum &column : layout.sums) {
            const QString field = QString::fromLatin1(column.field);
            // Sub-totals sit 1.5 mm below the rule and are named ppDBCalc, kind and field; the
            // group footer handler finds them by these names.
            addSum(list.summary, QStringLiteral("ppDBCalc") + kind + field, column.rectMm.translated(0, 1.5),
                   pipeline.name(), field, sumFormat(column.kind));
            addUnit(list.summary, QStringLiteral("ppDBTextUnit") + kind + field, column, 1.5);
        }
    };
    addList(QStringLiteral("Invoice"), 0, ppBDEPipelineDetail, layout.documentList, QStringLiteral("ppDBText"));
    addList(QStringLiteral("Return"), 12, ppBDEPipelineSr, layout.returnList, QStringLiteral("ppDBTextSr"));

    auto addVariables = [&](Band &band, const QString &prefix, double top, Timing resetOn, const QString &calcPipeline,
                            bool units) {
        for (const ListSum &column : layout.sums) {
            const QString field = QString::fromLatin1(column.field);
            auto &v = band.add<Variable>(prefix + field, column.rectMm.translated(0, top));
            // Quantities total as doubles and amounts as currency, the same split that
            // setDifference follows.
            v.type = column.kind == SumKind::Quantity ? VariableType::Double : VariableType::Currency;
            v.displayFormat = sumFormat(column.kind);
            v.alignment = Qt::AlignRight;
            v.resetOn = resetOn;
            // Only group-reset variables name the group; report totals reset at the start of the
            // report.
            v.resetGroup = resetOn == Timing::GroupStart ? groupName : QString();
            // A variable with no pipeline never calculates, so the group and net totals are set
            // only by the before-generate handlers. The document and return totals add up as their
            // list is traversed, through the onCalc set in bindReport.
            v.calcOn = calcPipeline.isEmpty() ? Timing::Never : Timing::Traversal;
            v.calcPipeline = calcPipeline;
            if (units)
                addUnit(band, QStringLiteral("ppDBTextUnitGroup") + field, column, top);
        }
    };
    // The group footer shows the group's net for each sum, filled in before it generates.
    group.footer = Band(QStringLiteral("ppGroupFooterBand1"), 9);
    addRule(group.footer, QStringLiteral("ppLineGroup"));
    addCaption(group.footer, QStringLiteral("ppLabelGroupTotal"), totalCaption, layout.groupTotal, Qt::AlignRight)
        .font.bold = true;
    // Group totals reset at each group start and show units beside quantity sums.
    addVariables(group.footer, QStringLiteral("ppVariableGroup"), 1.5, Timing::GroupStart, {}, true);
    main.groups.push_back(std::move(group));

    main.summary = Band(QStringLiteral("ppSummaryBand1"), 20);
    addRule(main.summary, QStringLiteral("ppLineSummary"));
    const std::tuple<const char *, lang::Key, QString> rows[] = {
        {"Invoice", layout.documentTotal, ppBDEPipelineDetail.name()},
        {"Return", layout.returnTotal, ppBDEPipelineSr.name()},
        {"Net", layout.netTotal, QString()}};
    // The summary rows sit at 1.5, 7.5 and 13.5 mm in the 20 mm band: documents, returns, net.
    double top = 1.5;
    for (const auto &[kind, caption, pipeline] : rows) {
        // The caption shifts by top − 1.5, so its top equals top and it stays level with its
        // variables.
        addCaption(main.summary, QStringLiteral("ppLabelTotal") + QLatin1String(kind), totalCaption.translated(0, top - 1.5),
                   caption, Qt::AlignRight)
            .font.bold = true;
        addVariables(main.summary, QStringLiteral("ppVariable") + QLatin1String(kind), top, Timing::ReportStart,
                     pipeline, false);
        top += 6;
    }
    fitToDefaultPaper(ppReport1);
    ppReport1.keepAsBuiltIn();
}

// Binds by component name, so a template that lacks a variable or band just loses that behaviour.
// Each document or return total adds its list's current field value as the list is traversed.
void TwoListReport::bindReport()
{
    for (const ListSum &column : m_sums) {
        const QString field = QString::fromLatin1(column.field);
        for (auto [kind, list] : {std::pair{"Invoice", &quDocuments}, std::pair{"Return", &quReturns}})
            if (auto *total = ppReport1.find<Variable>(QStringLiteral("ppVariable") + QLatin1String(kind) + field))
                total->onCalc = [list, field](Variable &v) { v.add(list->field(field).asFloat()); };
    }
    if (Band *footer = ppReport1.findBand(QStringLiteral("ppGroupFooterBand1")))
        footer->beforeGenerate = [this](Band &) { ppGroupFooterBand1BeforeGenerate(); };
    if (Band *summary = ppReport1.findBand(QStringLiteral("ppSummaryBand1")))
        summary->beforeGenerate = [this](Band &) { ppSummaryBand1BeforeGenerate(); };
}

namespace {

// target := documents - returns, in the target's own arithmetic (scaled money, floating quantities).
void setDifference(Variable &target, const money::Scaled &documents, const money::Scaled &returns, double documentsValue,
                   double returnsValue)
{
    // Currency totals subtract in money::Scaled, and quantities subtract as doubles.
    if (target.type == VariableType::Currency)
        target.setCurrency(documents - returns);
    else
        target.setValue(documentsValue - returnsValue);
}

} // namespace

// The group net for each sum is the documents' sub-total less the returns' sub-total; for example,
// 500 bought and 120 returned gives 380. The sub-totals are read as they stand when the footer
// generates, after both subreports of the group.
void TwoListReport::ppGroupFooterBand1BeforeGenerate()
{
    for (const ListSum &column : m_sums) {
        const QString field = QString::fromLatin1(column.field);
        auto *net = ppReport1.find<Variable>(QStringLiteral("ppVariableGroup") + field);
        auto *documents = ppReport1.find<DBCalc>(QStringLiteral("ppDBCalcInvoice") + field);
        auto *returns = ppReport1.find<DBCalc>(QStringLiteral("ppDBCalcReturn") + field);
        // Any missing component, as in a template without it, leaves that net unset.
        if (net && documents && returns)
            setDifference(*net, documents->sum, returns->sum, documents->value(), returns->value());
    }
}

// The report net is the running document total less the running return total, read as the summary
// generates.
void TwoListReport::ppSummaryBand1BeforeGenerate()
{
    for (const ListSum &column : m_sums) {
        const QString field = QString::fromLatin1(column.field);
        auto *net = ppReport1.find<Variable>(QStringLiteral("ppVariableNet") + field);
        auto *documents = ppReport1.find<Variable>(QStringLiteral("ppVariableInvoice") + field);
        auto *returns = ppReport1.find<Variable>(QStringLiteral("ppVariableReturn") + field);
        if (net && documents && returns)
            setDifference(*net, documents->currency(), returns->currency(), documents->value().toDouble(),
                          returns->value().toDouble());
    }
}

} // namespace reports

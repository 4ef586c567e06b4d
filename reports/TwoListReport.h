// The shape of the sales and purchase analysis reports: per group (a stock item, a customer, a vendor)
// two lists, the documents and the returns, printed as two sub-reports one below the other, each closed
// by "Sub-Total:" sums; a group footer with the documents' sub-total less the returns'; and a summary of
// the documents' totals, the returns' totals and their difference. A TradeSide names the tables a
// report reads, so one dialog class serves the sales side and its purchase counterpart.
#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/DataSetPipeline.h"
#include "reports/ReportDialog.h"
#include "reports/ReportLayout.h"

#include <optional>
#include <vector>

class TdmMasterData;

namespace reports {

// Which documents a report reads. Only these constants are put into SQL text; every value is bound.
struct TradeSide
{
    const char *header;       // document headers: "Invoice"
    const char *lines;        // their lines: "InvItem"
    const char *returnHeader; // "SR"
    const char *returnLines;  // "SRItem"
    const char *party;        // the customer or vendor table: "Client"
    const char *partyCode;    // "ClientCode"
    const char *partyFile;    // the party table's file, for own tables: "CLIENT.DB"
    const char *journal;      // the party's journal: "ArJnl"
    const char *openItems;    // the party's open items: "Arunpay"
    bool cost;                // lines carry TotalCost, so reports show gross profit
    db::DataSource &(*partySource)(TdmMasterData &); // the data-module table behind the party combos
    lang::Key partyColumns;   // those combos' drop-down columns
    lang::Key personCaption;  // the header field Saleman: "Salesman"
    lang::Key documentList;   // "Sales Invoice"
    lang::Key returnList;     // "Sales Return"
    std::optional<lang::Key> fromCaption = std::nullopt; // the party combos' labels; "From:"/"To:" when unset
    std::optional<lang::Key> toCaption = std::nullopt;
    // The party columns of the reports that list parties per item, and the summary's first two rows of
    // the reports summed per item and party.
    lang::Key partyCodeCaption = {};  // "Customer Code"
    lang::Key partyNameCaption = {};  // "Customer Name"
    lang::Key documentTotal = {};     // "Sales Invoice Total:"
    lang::Key returnTotal = {};       // "Sales Return Total:"
};
const TradeSide &salesSide();
// Vendor invoices and purchase returns: no cost on the lines, so no gross profit.
const TradeSide &purchaseSide();

// A dialog's setup whose combos choose a range of the side's parties, with a period.
ReportDialogSetup partyRangeSetup(const ReportContext &context, const TradeSide &side, const QString &formName,
                                  const QString &dialog, const lang::Key &caption);

// A column of both lists' rows; its caption heads it in the page header.
struct ListColumn
{
    const char *field;
    lang::Key caption;
    QRectF rectMm;
    QString format = {};
    Qt::Alignment alignment = Qt::AlignLeft;
};

// Declares a list query's stored columns, as (name, kind), so that it can carry calculated fields.
void declareListFields(db::DataSet &dataSet, std::initializer_list<std::pair<const char *, db::FieldKind>> fields);

// The sums of a party's lines per stock item (byParty false: grouped by item, for one party :<partyCode>), or
// of an item's lines per party (byParty true: for one item :InventoryCode), in the period, with the item's
// units: TotalQty, NetAmount (after the line's and the header's discounts), QtyPerLargeUnit, LargeUnit,
// SmallUnit, and the item's or the party's EName and CName (empty for one since deleted). `header`/`lines`:
// the side's documents or returns. The other range's parameters: :StockFrom/:StockTo, or :PrintFrom/:PrintTo.
QString lineSumsSql(const TradeSide &side, const char *header, const char *lines, bool byParty);
// Declares those columns and the calculated AutoQty.
void declareLineSumFields(db::DataSet &dataSet, const TradeSide &side, bool byParty);
// AutoQty of a row of such a query.
void calcAutoQty(db::DataSet &row);

// An item's document lines (or return lines) of the period, for :InventoryCode: date, number, Saleman,
// the header's discount rates, quantities and units, UnitPrice, Amt (after every discount) and
// DiscountAmount, and TotalCost where the side has costs.
QString stockLinesSql(const TradeSide &side, const char *header, const char *lines);
// Declares those columns and the calculated AutoUnitQty of `unitQtySize` characters.
void declareStockLineFields(db::DataSet &list, const TradeSide &side, int unitQtySize);

// The parties with a journal row of the period and the range (:PrintFrom/:PrintTo), in code order.
QString journalPartiesSql(const TradeSide &side);
// A party's (:<partyCode>) documents of `table` in the period: InvoiceDate, InvoiceNo, ItemTotal,
// ForeignItemTotal, Saleman, TotalDiscountAmount and NetAmount in local money.
QString documentTotalsSql(const TradeSide &side, const char *table);

// The items (:FromStock/:ToStock) on a document or a return line of the period for a party of the range.
QString tradedItemsSql(const TradeSide &side);

enum class SumKind { Quantity, Money };

// A summed column: "Sub-Total:" in each list, the group's net, and the report's three totals.
struct ListSum
{
    const char *field;
    QRectF rectMm;
    SumKind kind = SumKind::Money;
};

inline const QString quantityFormat = QStringLiteral("#,0;-#,0");

struct TwoListLayout
{
    lang::Key title;
    report::PageSetup page;
    const char *groupField;          // the master's code field; the group breaks on it
    const char *nameField;           // the name table's field shown beside it
    std::vector<ListColumn> columns;
    std::vector<ListSum> sums;
    const char *sumUnitField = nullptr; // of the name table, after the quantity sub-totals
    lang::Key documentList, returnList;
    lang::Key groupTotal;            // "Individual Sub-Total:"
    lang::Key documentTotal, returnTotal, netTotal;
    bool keepGroupTogether = false;
};

// When the From combo's list closes, the To combo takes its code: never, only when a row was picked,
// or whenever it closes.
enum class CloseUpRule { None, WhenPicked, Always };

// The datasets' names and links.
struct TwoListData
{
    const char *master;        // the master query: "quStock"
    const char *nameTable;     // its one-to-one own table: "taStock"; a code it no longer holds shows no name
    const char *nameFile;      // "Stock.DB"
    const char *nameIndex;     // "StockCode"
    const char *masterField;   // the master's field the name table follows: "InventoryCode"
    const char *documents;     // the document list's query: "quDetail"
    const char *returns;       // "quSr"
    CloseUpRule fromCloseUp = CloseUpRule::Always;
};

class TwoListReport : public ReportDialog
{
    Q_OBJECT
public:
    TwoListReport(const ReportContext &context, ReportDialogSetup setup, const TradeSide &side,
                  const TwoListData &data, QWidget *parent);
    ~TwoListReport() override;

    const TradeSide &side;
    db::Query quMaster;
    db::DataSource dsMaster{&quMaster};
    db::Table taName;
    db::DataSource dsName{&taName};
    db::Query quDocuments;
    db::Query quReturns;

    report::DataSetPipeline ppBDEPipelineMaster{QStringLiteral("ppBDEPipelineMaster"), quMaster};
    report::DataSetPipeline ppBDEPipelineName{QStringLiteral("ppBDEPipelineName"), taName};
    report::DataSetPipeline ppBDEPipelineDetail{QStringLiteral("ppBDEPipelineDetail"), quDocuments};
    report::DataSetPipeline ppBDEPipelineSr{QStringLiteral("ppBDEPipelineSr"), quReturns};
    report::DataSetPipeline ppBDEPipelineCompany;

    // The stock-code range of the dialogs that have one (null otherwise).
    ui::DBLookupCombo *wwDBLCSFrom = nullptr;
    ui::DBLookupCombo *wwDBLCSTo = nullptr;
    QString FStockFrom, FStockTo;

    void wwDBLCSFromCloseUp();
    void ppGroupFooterBand1BeforeGenerate();
    void ppSummaryBand1BeforeGenerate();

protected:
    // A second range, of stock codes on the data module's taStock; its list copies From into To whenever
    // it closes. `first`: the caption shows it before the party range.
    void addStockRange(bool first);
    void buildTwoListLayout(const TwoListLayout &layout);

    // The master query's SQL and parameters, and the lists' parameters; the frame has repaired the ranges.
    virtual void setParams() = 0;
    // The party range on the master, the period on the master and both lists.
    void setRangeAndPeriod();
    // Calculated fields of a row of either list.
    virtual void calcRow(db::DataSet &) {}

    void showDefaults() override;
    void openData() override;
    void bindReport() override;
    QString printRange() const override;
    void closeData() override;
    void retranslate() override;

private:
    std::vector<ListSum> m_sums;
    bool m_stockFirst = false;
    bool m_stockOpenedHere = false;
};

// The reports of quantities and net amounts summed per stock item and party over the period: per party the
// items of the stock range (byParty false), or per item the parties of the range (byParty true), each
// with a document list and a return list; the stock range is a second range of codes. The dialog gives
// its master query.
class LineSumReport : public TwoListReport
{
    Q_OBJECT
public:
    LineSumReport(const ReportContext &context, ReportDialogSetup setup, const TradeSide &side, const TwoListData &data,
                  const lang::Key &title, bool byParty, QWidget *parent);

protected:
    void setParams() override;
    void calcRow(db::DataSet &row) override { calcAutoQty(row); }

private:
    bool m_byParty;
};

} // namespace reports

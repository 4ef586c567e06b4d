/*
 * Lays out the sales document printout in code and fills its calculated fields. The constructor
 * hands the base a lined-document description built from the SalesDocumentKind, takes the client
 * and ship-to tables from the two party slots, and then builds the report. The header handler
 * derives total, discounts, deposit, balance and net profit from the stored figures through the
 * shared sales calculations; the line handler derives each line's amount and quantity texts. The
 * layout built here becomes the report's built-in one, used when no template file is loaded.
 */
#include "sales/SalesDocumentPrintDialog.h"

#include "data/InvoiceCalc.h"
#include "data/dmMData.h"
#include "documents/print/DocumentPrintLayout.h"
#include "platform/report/Component.h"
#include "reports/ReportData.h"
#include "reports/ReportLayout.h"

namespace sales {

using namespace report;

namespace {

// Shortens the many numeric field reads of the two calculated-field handlers.
double num(const db::DataSet &dataSet, const char *field)
{
    return dataSet.field(QString::fromLatin1(field)).asFloat();
}

// The party order, client then ship-to, fixes slots 0 and 1, which partyTable and partyPipeline
// read below; NetProfit is the field that quInvoiceCalcFields sets itself.
documents::LinedDocumentKind linedKind(const SalesDocumentKind &kind)
{
    return {kind.setup,
            kind.headerFile,
            kind.lineFile,
            {kind.bases[0], kind.bases[1], kind.bases[2]},
            {documents::clientParty, documents::shipToParty},
            {"NetProfit"}};
}

const QString amountFormat = reports::amountFormat;
const QString rateFormat = QStringLiteral("0.00 %");

} // namespace

SalesDocumentPrintDialog::SalesDocumentPrintDialog(const reports::ReportContext &context, SalesDocumentKind kind,
                                                   QWidget *parent)
    : LinedDocumentPrintDialog(context, linedKind(kind), parent),
      taClient(partyTable(0)),
      taShipTo(partyTable(1)),
      m_kind(std::move(kind))
{
    buildReport();
}

void SalesDocumentPrintDialog::quInvoiceCalcFields(db::DataSet &ds)
{
    const data::SalesHeaderFigures f = data::salesHeaderFigures(
        {num(ds, "ForeignItemTotal"), num(ds, "DiscountAmount"), num(ds, "DiscountAmount2"), num(ds, "Deposit"),
         num(ds, "CurRate"), num(ds, "ItemTotal"), num(ds, "TotalCost")});
    // What the posting moved the customer's balance by, so a printed local balance matches the ledger.
    setHeaderFigures(ds, f, data::localBalanceMove(f.balance, num(ds, "CurRate")));
    // NetProfit is the only figure this dialog writes directly; the other header figures go
    // through the base's setHeaderFigures.
    ds.field(u"NetProfit").setFloat(f.netProfit);
}

void SalesDocumentPrintDialog::taInvItemCalcFields(db::DataSet &ds)
{
    data::SalesLine line;
    line.forUnitPrice = num(ds, "ForUnitPrice");
    line.itemDiscount = num(ds, "ItemDiscount");
    line.qtyPerLargeUnit = num(ds, "QtyPerLargeUnit");
    line.largeQty = num(ds, "LargeQty");
    line.smallQty = num(ds, "SmallQty");
    line.qty = num(ds, "Qty");
    line.unitQty = num(ds, "UnitQty");
    // A blank InventoryCode marks a line with no stock item, which the shared line calculations
    // receive as a flag.
    line.hasStockCode = !ds.field(u"InventoryCode").asString().isEmpty();
    ds.field(u"Amount").setFloat(data::salesLineAmount(line));
    ds.field(u"StrQty").setString(data::salesLineStrQty(line));
    // The Quantity column prints this text, built with the line's own unit names.
    ds.field(u"AutoUnitQty").setString(
        data::salesLineAutoUnitQty(line, ds.field(u"LargeUnit").asString(), ds.field(u"SmallUnit").asString()));
}

void SalesDocumentPrintDialog::buildReport()
{
    documents::setDocumentPage(ppReport1, PageSetup::custom(210, 178), m_kind.documentName);
    ppReport1.page.marginsMm = documents::documentMarginsMm;
    // This is read after the margins are set, and every column below that runs to the right edge
    // ends at this width.
    const double width = ppReport1.page.printableSizeMm().width();
    const QString header = ppBDEPipelineInvoice.name();
    const QString lines = ppBDEPipelineInvItem.name();
    const QString client = partyPipeline(0).name();

    Section &main = ppReport1.main;
    // Each document on a new page with its own page numbers.
    Group document = documentGroup();

    Band &head = document.header = Band(QStringLiteral("ppGroupHeaderBand1"), 0);
    double y = documents::addLetterhead(head, ppBDEPipelineCompany.name(), width);
    y = documents::addTitle(head, y, width, m_kind.title);
    // top holds the row where the address starts, so the right-hand column of document fields
    // starts level with it.
    const double top = y;
    y = documents::addCustomerAddress(head, y, header, client, client, QStringLiteral("Client"),
                                      {"EAdd1", "EAdd2", "EAdd3"});
    documents::addCaptionedField(head, QStringLiteral("TelNo"), 0, y, 20, 35,
                                 LANG_KEY_IN("DocumentPrint", "Tel. No.:"), client, QStringLiteral("Tel1"));
    documents::addCaptionedField(head, QStringLiteral("FaxNo"), 56, y, 20, 35,
                                 LANG_KEY_IN("DocumentPrint", "Fax No.:"), client, QStringLiteral("Fax1"));
    // y += 4.5 puts Attn one row below the Tel and Fax row.
    documents::addCaptionedField(head, QStringLiteral("Attn"), 0, y += 4.5, 20, 90,
                                 LANG_KEY_IN("DocumentPrint", "Attn.:"), header, QStringLiteral("Contact"));

    const double right = documents::addCaptionedColumn(
        head, 118, top, 34, width - 152, header,
        {{"InvoiceNo", LANG_KEY_IN("DocumentPrint", "Invoice No.:"), "InvoiceNo"},
         {"InvoiceDate", LANG_KEY_IN("DocumentPrint", "Date:"), "InvoiceDate"},
         {"PONo", LANG_KEY_IN("DocumentPrint", "P.O. No.:"), "PONo"},
         {"ShipVia", LANG_KEY_IN("DocumentPrint", "Ship Via:"), "ShipVia"},
         {"Saleman", LANG_KEY_IN("DocumentPrint", "Salesman:"), "Saleman"},
         {"PaymentMethod", LANG_KEY_IN("DocumentPrint", "Payment Method:"), "PaymentMethod"},
         {"PaymentTerm", LANG_KEY_IN("DocumentPrint", "Payment Terms:"), "PaymentTerm"}});
    // The line columns start 6 below whichever side ends lower, the address block or the document
    // fields.
    y = std::max(y, right) + 6;

    // The Amount column takes the width left after 177, so it ends at the printable edge.
    documents::addLineColumns(ppReport1, head, y, width, lines, 100,
                              {{LANG_KEY_IN("DocumentPrint", "Marks"), 0, 28, "Marks", nullptr},
                               {LANG_KEY_IN("DocumentPrint", "Description"), 29, 70, "InventoryName", nullptr},
                               {LANG_KEY_IN("DocumentPrint", "Quantity"), 100, 26, "AutoUnitQty", nullptr},
                               {LANG_KEY_IN("DocumentPrint", "Unit Price"), 127, 26, "ForUnitPrice", &amountFormat},
                               {LANG_KEY_IN("DocumentPrint", "Discount"), 154, 22, "ItemDiscountAmount", &amountFormat},
                               {LANG_KEY_IN("DocumentPrint", "Amount"), 177, width - 177, "Amount", &amountFormat}});

    // Total, both discounts, deposit and balance: the footer's figures add up.
    Band &foot = document.footer = Band(QStringLiteral("ppGroupFooterBand1"), 0);
    foot.add<Shape>(QStringLiteral("ppLineTotal"), {118, 0.5, width - 118, 0}).form = Shape::Form::HorizontalLine;
    const struct
    {
        const char *name;
        lang::Key caption;
        const char *rateField;
        const char *amountField;
    } totals[] = {{"Total", LANG_KEY_IN("ReportCaptions", "Total:"), nullptr, "ForeignItemTotal"},
                  {"Discount1", LANG_KEY_IN("DocumentPrint", "Discount 1:"), "DiscountRate", "DiscountAmount"},
                  {"Discount2", LANG_KEY_IN("DocumentPrint", "Discount 2:"), "DiscountRate2", "DiscountAmount2"},
                  {"Deposit", LANG_KEY_IN("DocumentPrint", "Deposit:"), nullptr, "Deposit"},
                  {"Balance", LANG_KEY_IN("DocumentPrint", "Balance:"), nullptr, "Balance"}};
    // Five rows at 4.5 spacing from 1.5 land at 1.5, 6, 10.5, 15 and 19.5, and leave fy at 24.
    double fy = 1.5;
    for (const auto &t : totals) {
        reports::addCaption(foot, QStringLiteral("ppLabel") + QLatin1String(t.name), {118, fy, 26, 4.5}, t.caption);
        // Only the two discount rows have a rate; their percentages sit in the middle column.
        if (t.rateField)
            foot.addDBText(QStringLiteral("ppDBText") + QLatin1String(t.rateField), {144, fy, 20, 4.5}, header,
                           QLatin1String(t.rateField), rateFormat)
                .alignment = Qt::AlignRight;
        foot.addDBText(QStringLiteral("ppDBText") + QLatin1String(t.amountField), {165, fy, width - 165, 4.5}, header,
                       QLatin1String(t.amountField), amountFormat)
            .alignment = Qt::AlignRight;
        fy += 4.5;
    }
    // fy - 4.5 is the last row, Balance, which has no rate field, so the currency code fills that
    // free slot beside the balance.
    foot.addDBText(QStringLiteral("ppDBTextCurCode"), {144, fy - 4.5, 20, 4.5}, header, QStringLiteral("CurCode"))
        .alignment = Qt::AlignRight;
    // The memo takes the left side next to the totals, starting at the same first row.
    auto &memo = foot.add<DBMemo>(QStringLiteral("ppDBMemoInvoiceMemo"), {0, 1.5, 112, 4.5});
    memo.pipeline = header;
    memo.field = QStringLiteral("InvoiceMemo");
    // The two balance-in-words lines go below the totals, 5 apart: from fy 24 they sit at 25 and
    // 30, fy ends at 34, and the band height becomes 36.
    for (const char *field : {"InvoiceBalanceWord", "CInvoiceBalanceWord"}) {
        DBText &words = foot.addDBText(QStringLiteral("ppDBText") + QLatin1String(field), {0, fy + 1, width, 4.5},
                                       header, QLatin1String(field));
        words.wordWrap = true;
        fy += 5;
    }
    foot.height = fy + 2;
    main.groups.push_back(std::move(document));

    documents::addPageNumberFooter(ppReport1);
    ppReport1.keepAsBuiltIn();
}

} // namespace sales

// The rules the sales invoice and the sales return share, run over the document's policy: the customer
// code, line costs and amounts, the header totals and discounts, the stock side of the lines, the
// receivables journal row, the open item and the customer's balance. The invoice moves stock out and the
// customer's money up; the return does both the other way. Items and customers are always taken by the
// record's own code, never from where a shared cursor stands.
#include "data/dmMData.h"

#include "data/InvoiceCalc.h"
#include "data/RuleHelpers.h"
#include "platform/db/DatabaseError.h"
#include "platform/money/Cents.h"


using Doc = TdmMasterData::Document;
using M = TdmMasterData;
using money::Scaled;
using namespace rules;

namespace {

// An amount in the document's direction.
Scaled directed(int sign, Scaled amount)
{
    return sign < 0 ? -amount : amount;
}

}  // namespace

const M::SalesDocumentPolicy M::invoicePolicy{
    Doc::Invoice, &M::taInvoice, &M::taInvItem, &M::invoiceStock_, &M::invItemFields_, 1, "In", "SI", "In", true};
const M::SalesDocumentPolicy M::salesReturnPolicy{
    Doc::SR, &M::taSR, &M::taSRItem, &M::salesReturnStock_, &M::srItemFields_, -1, "SR", "SR", "SR", false};

const SalesLineFields& TdmMasterData::salesLineFields(const SalesDocumentPolicy& p)
{
    std::shared_ptr<const SalesLineFields>& fields = this->*p.lineFields;
    if (!fields)
        fields = std::make_shared<const SalesLineFields>(salesLines(p));
    return *fields;
}

void TdmMasterData::resetSalesHeader(const SalesDocumentPolicy& p)
{
    recalcLinesAfterClientChange_ = false;
    salesStock(p).forgetDiscountRates();   // rows written by an earlier save may hold other rates
}

// --- header ---

void TdmMasterData::salesClientCodeValidate(const SalesDocumentPolicy& p, db::Field& field, const QVariant& value)
{
    db::DataSet& header = field.dataSet();
    const QString code = value.toString().trimmed();
    if (!isEditing(header) || code.isEmpty())
        return;
    if (!taClient.locate(QStringLiteral("ClientCode"), {code}))
        throw std::runtime_error(messageText(messages, "InvaildClientCode").toStdString());
    // A return is taken back from any customer, active or not.
    if (p.invoice && !taClient.field(u"Active").asBoolean()) {
        if (messages)
            messages->show(MessagePort::Kind::Warning, QStringLiteral("NotActive"));
        if (documentWindow)
            documentWindow->focusPartnerLookup();
        return;
    }
    const QString curCode = header.field(u"CurCode").asString();
    const double curRate = num(header, u"CurRate");
    for (auto [to, from] : {std::pair{u"CurCode", u"CurCode"}, {u"ClientEName", u"EName"}, {u"PaymentTerm", u"PaymentTerm"},
                            {u"PaymentMethod", u"PaymentMethod"}, {u"Saleman", u"Salesman"}, {u"ShipTo", u"ShipTo"},
                            {u"Contact", u"Contact1"}, {u"DiscountRate", u"DiscountRate"}})
        header.field(to).setValue(taClient.field(from).value());
    if (documentWindow)
        documentWindow->ApplyCurrencyRate();
    setInvoiceDueDate(header, taClient.field(u"PayType").asString());
    // The lines were priced at the old rate; they follow the new one once the code is taken.
    db::Table& lines = salesLines(p);
    recalcLinesAfterClientChange_ = (header.field(u"CurCode").asString() != curCode || num(header, u"CurRate") != curRate)
        && lines.active() && !lines.isEmpty();
}

void TdmMasterData::salesClientCodeChange(const SalesDocumentPolicy& p)
{
    if (std::exchange(recalcLinesAfterClientChange_, false))
        recalcSalesForeignPrices(p);
    // The customer's discount rate came in with its code: the amounts follow it.
    calcSalesDiscount(p);
    calcSalesDiscount2(p);
}

void TdmMasterData::postSalesLastTradeDate(db::DataSet& header)
{
    if (!ClientSearch.findKey({header.field(u"ClientCode").asString()}))
        return;
    const QDate date = header.field(u"InvoiceDate").asDate();
    if (date > ClientSearch.field(u"LastTradeDate").asDate()) {
        ClientSearch.edit();
        ClientSearch.field(u"LastTradeDate").setDate(date);
        ClientSearch.post();
    }
}

void TdmMasterData::postReceivablesJournal(const SalesDocumentPolicy& p)
{
    db::DataSet& h = salesHeader(p);
    const QVariant journal = h.field(u"ARJnlNo").value(), invoice = h.field(u"InvoiceNo").value();
    if (taArJnl.findKey({journal, invoice})) {
        taArJnl.edit();
    } else {
        taArJnl.append();
        taArJnl.field(u"BillNo").setValue(invoice);
        taArJnl.field(u"JnlNo").setValue(journal);
    }
    const double rate = num(h, u"CurRate");
    const Scaled forTotal = Scaled(num(h, u"ForeignItemTotal")) - Scaled(num(h, u"Deposit"))
        - Scaled(num(h, u"DiscountAmount")) - Scaled(num(h, u"DiscountAmount2"));
    const bool debit = p.sign > 0;
    taArJnl.field(u"JnlDate").setValue(h.field(u"InvoiceDate").value());
    taArJnl.field(u"ClientCode").setValue(h.field(u"ClientCode").value());
    taArJnl.field(debit ? u"ForTotalDr" : u"ForTotalCr").setFloat(forTotal.toDouble());
    taArJnl.field(debit ? u"TotalDr" : u"TotalCr").setFloat(money::cents(rate * forTotal.toDouble()));
    taArJnl.field(debit ? u"TotalCr" : u"TotalDr").setFloat(0);
    taArJnl.field(debit ? u"ForTotalCr" : u"ForTotalDr").setFloat(0);
    taArJnl.field(u"CurCode").setValue(h.field(u"CurCode").value());
    taArJnl.field(u"CurRate").setFloat(rate);
    taArJnl.field(u"VoucherType").setString(QString::fromLatin1(p.voucherType));
    taArJnl.field(u"Source").setString(QString::fromLatin1(p.source));
    taArJnl.post();
}

void TdmMasterData::deleteReceivablesJournal(const SalesDocumentPolicy& p)
{
    db::DataSet& h = salesHeader(p);
    if (taArJnl.findKey({h.field(u"ARJnlNo").value(), h.field(u"InvoiceNo").value()}))
        taArJnl.remove();
}

void TdmMasterData::postReceivablesOpenItem(const SalesDocumentPolicy& p)
{
    db::DataSet& h = salesHeader(p);
    writeOpenItem(taArUnpaid, h, data::salesOpenItem(openItemSource(h, p.sign)),
                  {p.sign, !OldClientCode.isEmpty(), u"ARJnlNo", u"ClientCode", p.openItemType});
}

void TdmMasterData::writeOpenItem(db::DataSet& unpaid, db::DataSet& h, const data::OpenItemAmounts& item,
                                  const OpenItemSide& side)
{
    Scaled paid = item.paid;
    Scaled forPaid = item.forPaid;
    const QVariant invoice = h.field(u"InvoiceNo").value();
    if (unpaid.findKey({invoice})) {
        // A new document finds an item that another copy filed under its number after the number was
        // checked: not its own. Refused as its insert would be, so the save goes round the number question.
        if (!side.reposted)
            throw db::DatabaseError(QStringLiteral("%1: Key violation. Open item %2 belongs to another document")
                                        .arg(unpaid.name(), invoice.toString()),
                                    db::DatabaseError::KeyViolation);
        // Figured on the row as the edit reads it: the paid amounts move by the difference to it, so
        // figured on the look-up they would take back a payment another copy allocated meanwhile.
        unpaid.edit();
        if (side.reposted) {
            // What was allocated to the document stays in its paid amounts; only its own part changes.
            paid += Scaled(num(unpaid, u"Paid")) - (Scaled(num(unpaid, u"ItemTotal")) - directed(side.sign, OldLocalBalance));
            forPaid += Scaled(num(unpaid, u"ForPaid")) - directed(side.sign, OldDeposit);
        }
    } else {
        unpaid.append();
        unpaid.field(u"InvoiceNo").setValue(invoice);
    }
    unpaid.field(u"JnlNo").setValue(h.field(side.journalField).value());
    unpaid.field(u"JnlDate").setValue(h.field(u"InvoiceDate").value());
    unpaid.field(u"InvoiceDate").setValue(h.field(u"InvoiceDate").value());
    unpaid.field(side.partyField).setValue(h.field(side.partyField).value());
    unpaid.field(u"DueDate").setValue(h.field(u"DueDate").value());
    unpaid.field(u"ForeignItemTotal").setFloat(item.foreignItemTotal.toDouble());
    unpaid.field(u"ItemTotal").setFloat(item.itemTotal.toDouble());
    unpaid.field(u"Paid").setFloat(paid.toDouble());
    unpaid.field(u"ForPaid").setFloat(forPaid.toDouble());
    unpaid.field(u"CurCode").setValue(h.field(u"CurCode").value());
    unpaid.field(u"CurRate").setFloat(num(h, u"CurRate"));
    unpaid.field(u"Type").setString(QString::fromLatin1(side.type));
    unpaid.post();
}

void TdmMasterData::deleteReceivablesOpenItem(const SalesDocumentPolicy& p)
{
    if (taArUnpaid.findKey({salesHeader(p).field(u"InvoiceNo").value()}))
        taArUnpaid.remove();
}

void TdmMasterData::postClientBalance(const SalesDocumentPolicy& p)
{
    db::DataSet& h = salesHeader(p);
    const QString code = h.field(u"ClientCode").asString();
    const Scaled move(data::localBalanceMove(num(h, u"Balance"), num(h, u"CurRate")));
    if (!OldClientCode.isEmpty() && OldClientCode != code) {
        addTo(ClientSearch, OldClientCode, u"CurrentBal", -directed(p.sign, OldLocalBalance));
        addTo(ClientSearch, code, u"CurrentBal", directed(p.sign, move));
    } else {
        addTo(ClientSearch, code, u"CurrentBal", directed(p.sign, move - OldLocalBalance));
    }
    OldLocalBalance = Scaled();
    OldDeposit = Scaled();
}

void TdmMasterData::reverseClientBalance(const SalesDocumentPolicy& p)
{
    db::DataSet& h = salesHeader(p);
    const Scaled move(data::localBalanceMove(num(h, u"Balance"), num(h, u"CurRate")));
    if (!addTo(ClientSearch, h.field(u"ClientCode").asString(), u"CurrentBal", -directed(p.sign, move)) && messages)
        messages->show(MessagePort::Kind::Error, QStringLiteral("NoClient"));
}

// --- lines ---

void TdmMasterData::salesLineCalcFields(const SalesDocumentPolicy& p)
{
    const SalesLineFields& f = salesLineFields(p);
    const data::SalesLine line = f.figures();
    CalcItemDiscount = Scaled(data::salesLineDiscount(line));
    f.amount.setFloat(data::salesLineAmount(line));
    if (line.qty == 0)
        return;   // no quantity texts
    f.strQty.setString(data::salesLineStrQty(line));
    f.autoUnitQty.setString(data::salesLineAutoUnitQty(line, f.largeUnit.asString(), f.smallUnit.asString()));
}

void TdmMasterData::beforeSalesLinePost(const SalesDocumentPolicy& p, db::DataSet& ds)
{
    numberNewLine(ds);
    const QString code = ds.field(u"InventoryCode").asString();
    const double rate = num(salesHeader(p), u"CurRate");
    if (!code.isEmpty()) {
        if (num(ds, u"Qty") == 0) {
            ds.field(u"LargeQty").setFloat(0);
            ds.field(u"UnitQty").setFloat(1);
            ds.field(u"SmallQty").setFloat(1);
            ds.field(u"Qty").setFloat(1);
        }
        const bool large = num(ds, u"Qty") != num(ds, u"UnitQty");
        // A line moved between the small and the large unit is costed in its new unit.
        const bool wasLarge = OldQty != OldUnitQty;
        const bool costFromItem = ds.state() == db::State::Insert || code != OldStockCode || large != wasLarge;
        // The cost is the item's when the line takes it; an edit at another rate keeps the foreign cost.
        if (costFromItem) {
            const double itemCost =
                stockValue(StockSearch, code, large ? u"AvgeLargePurPrice" : u"AvgePurPrice").toDouble();
            ds.field(u"CostPrice").setFloat(itemCost);
            ds.field(u"ForCostPrice").setFloat(perRate(itemCost, rate));
        }
        const double cost = num(ds, u"CostPrice");
        double total;
        if (large) {
            const double perLarge = data::effectiveQtyPerLargeUnit(num(ds, u"QtyPerLargeUnit"));
            total = money::cents(num(ds, u"LargeQty") * cost + num(ds, u"SmallQty") * (cost / perLarge));
            ds.field(u"ForTotalCost").setFloat(money::cents(perRate(total, rate)));
        } else {
            total = money::cents(num(ds, u"Qty") * cost);
            ds.field(u"ForTotalCost").setFloat(money::cents(num(ds, u"Qty") * num(ds, u"ForCostPrice")));
        }
        ds.field(u"TotalCost").setFloat(total);
        // A cost beyond the fixed-point range would stop the line sums: refused as the line's own figures.
        if (!Scaled::fits(total) || !Scaled::fits(num(ds, u"ForTotalCost")))
            throw std::runtime_error(messageText(messages, "LineOutOfRange").toStdString());
    } else if (!OldStockCode.isEmpty()) {
        for (const char16_t* name : {u"CostPrice", u"ForCostPrice", u"TotalCost", u"ForTotalCost"})
            ds.field(name).setFloat(0);
    }
    if (p.invoice && !OldStockCode.isEmpty() && OldStockCode != code) {
        // The line leaves its sales-order line, which gets back what the line had shipped.
        if (!ResaveMode)
            moveOrderLine(ds.field(u"OrderNo").value(), ds.field(u"OrderItemNo").value(), OldStockCode, -OldQty);
        ds.field(u"OrderNo").clear();
    }
    const double price = num(ds, u"ForUnitPrice");
    ds.field(u"UnitPrice").setFloat(price != 0 ? rate * price : 0);
    const data::SalesLine line = salesLineFields(p).figures();
    ds.field(u"ItemDiscountAmount").setFloat(data::salesLineDiscount(line));
    ds.field(u"NetItemAmount").setFloat(money::cents(rate * data::salesLineAmount(line)));
    if (p.invoice && !code.isEmpty() && !ResaveMode)
        warnAboutLine(ds, code);
}

void TdmMasterData::afterSalesLinePost(const SalesDocumentPolicy& p, db::DataSet& ds)
{
    ++NextItemNo;
    sumSalesLines(p);
    // The journal row and stock on hand; a cleared code gives the old item its stock back, a first code
    // moves the full quantity.
    salesStock(p).linePosted(ds, salesHeader(p), {OldStockCode, OldQty, {}});
    if (p.invoice) {
        PostInvoiceLastPrice(ds);
        if (!ResaveMode && !ds.field(u"OrderNo").asString().isEmpty())
            moveOrderLine(ds.field(u"OrderNo").value(), ds.field(u"OrderItemNo").value(),
                          ds.field(u"InventoryCode").asString(), Scaled(num(ds, u"Qty")) - OldQty);
    }
    clearLineSavedValues();
    calcSalesDiscount(p);
    calcSalesDiscount2(p);
}

void TdmMasterData::beforeSalesLineDelete(const SalesDocumentPolicy& p, db::DataSet& ds)
{
    salesStock(p).lineDeleting(ds, salesHeader(p));
    if (p.invoice)
        moveOrderLine(ds.field(u"OrderNo").value(), ds.field(u"OrderItemNo").value(),
                      ds.field(u"InventoryCode").asString(), -Scaled(num(ds, u"Qty")));
    clearLineSavedValues();   // what an edit of the line saved goes with it
}

void TdmMasterData::sumSalesLines(const SalesDocumentPolicy& p)
{
    db::Table& header = salesHeader(p);
    if (!isEditing(header))
        return;
    const SalesLineFields& f = salesLineFields(p);
    const std::vector<Scaled>& sums = lineTotals_[p.document].over(salesLines(p), 4, [&](std::vector<Scaled>& line) {
        line[0] = Scaled(f.netItemAmount.asFloat());
        line[1] = Scaled(f.lineAmount());   // as f.amount, without computing the line's other fields
        line[2] = Scaled(f.totalCost.asFloat());
        if (f.inventoryCode.isNull())
            line[3] = line[0];
    });
    const Scaled net = sums[0], amount = sums[1], cost = sums[2], netWithoutStock = sums[3];
    setIfChanged(header, u"ItemTotal", net.cents());
    setIfChanged(header, u"ForeignItemTotal", amount.toDouble());
    setIfChanged(header, u"TotalCost", cost.cents());
    setIfChanged(header, u"ForTotalCost", netWithoutStock.cents());
}

void TdmMasterData::recalcSalesForeignPrices(const SalesDocumentPolicy& p)
{
    db::Table& lines = salesLines(p);
    if (!lines.active() || lines.isEmpty())
        return;
    const double rate = num(salesHeader(p), u"CurRate");
    const bool resave = std::exchange(ResaveMode, true);
    lines.disableControls();
    const db::Bookmark current = lines.bookmark();
    try {
        for (lines.first(); !lines.eof(); lines.next()) {
            if (num(lines, u"ForUnitPrice") == 0)
                continue;
            lines.edit();
            lines.field(u"ForUnitPrice").setFloat(perRate(num(lines, u"UnitPrice"), rate));
        }
        lines.post();
        if (lines.bookmarkValid(current))
            lines.gotoBookmark(current);
    } catch (...) {
        ResaveMode = resave;
        lines.enableControls();
        throw;
    }
    ResaveMode = resave;
    lines.enableControls();
}

// Sales invoice handlers of the data module: line numbers and costs, line and header amounts, tax, the
// stock journal, stock on hand, the customer's last prices, the sales-order shipped quantities, the
// credit-limit question, the receivables journal, the open item and the customer's balance. Everything
// goes into the cached datasets of the invoice and reaches the tables in the one apply of its header.
// Items and customers are always taken by the record's own code, never from where a shared cursor stands.
#include "data/dmMData.h"

#include "data/InvoiceCalc.h"
#include "data/RuleHelpers.h"
#include "platform/db/DatabaseError.h"
#include "platform/money/Cents.h"
#include "platform/money/FormatFloat.h"

#include <climits>

using Doc = TdmMasterData::Document;
using money::Scaled;
using namespace rules;

// --- header ---

void TdmMasterData::taInvoiceBeforeInsert(db::DataSet&)
{
    NextItemNo = 1;
    OldClientCode.clear();
    OldLocalBalance = Scaled();
    OldDeposit = Scaled();
    journalRates_.reset();
}

void TdmMasterData::taInvoiceNewRecord(db::DataSet& ds)
{
    for (const char16_t* name : {u"DiscountRate", u"DiscountRate2", u"DiscountAmount", u"DiscountAmount2", u"ARPayment",
                                 u"ForARPayment", u"Deposit", u"Paid", u"LabourCost", u"TransportationFee", u"TaxAmount",
                                 u"TotalCost", u"ForTotalCost"})
        ds.field(name).setFloat(0);
}

void TdmMasterData::taInvoiceBeforeEdit(db::DataSet& ds)
{
    nextItemNoFromLines(Doc::Invoice);
    OldClientCode = ds.field(u"ClientCode").asString();
    saveHeaderBalance(ds);
    journalRates_.reset();   // rows written by an earlier save may hold other rates
}

void TdmMasterData::taInvoiceClientCodeValidate(db::Field& field, const QVariant& value)
{
    db::DataSet& header = field.dataSet();
    const QString code = value.toString().trimmed();
    if (!isEditing(header) || code.isEmpty())
        return;
    if (!taClient.locate(QStringLiteral("ClientCode"), {code}))
        throw std::runtime_error(messageText(messages, "InvaildClientCode").toStdString());
    if (!taClient.field(u"Active").asBoolean()) {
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
    recalcLinesAfterClientChange_ = (header.field(u"CurCode").asString() != curCode || num(header, u"CurRate") != curRate)
        && taInvItem.active() && !taInvItem.isEmpty();
}

void TdmMasterData::taInvoiceClientCodeChange(db::Field&)
{
    if (std::exchange(recalcLinesAfterClientChange_, false))
        RecalcInvoiceForeignPrices();
    // The customer's discount rate came in with its code: the amounts follow it.
    CalcInvoiceDiscount();
    CalcInvoiceDiscount2();
}

void TdmMasterData::taInvoiceCalcFields(db::DataSet& ds)
{
    const data::SalesHeaderFigures f = data::salesHeaderFigures(
        {num(ds, u"ForeignItemTotal"), num(ds, u"DiscountAmount"), num(ds, u"DiscountAmount2"), num(ds, u"Deposit"),
         num(ds, u"CurRate"), num(ds, u"ItemTotal"), num(ds, u"TotalCost")});
    ds.field(u"Balance").setFloat(f.balance);
    ds.field(u"LocalDeposit").setFloat(f.localDeposit);
    ds.field(u"LocalDiscountAmount").setFloat(f.localDiscountAmount);
    ds.field(u"LocalDiscountAmount2").setFloat(f.localDiscountAmount2);
    ds.field(u"LocalBalance").setFloat(f.localBalance);
    ds.field(u"AmountAfterDiscount").setFloat(f.amountAfterDiscount);
    ds.field(u"LocalAmountAfterDiscount").setFloat(f.localAmountAfterDiscount);
    ds.field(u"NetProfit").setFloat(f.netProfit);
    if (isEditing(taInvoice))
        CalcInvoiceTax();
}

// The search view's balance, as the header computes it.
void TdmMasterData::taInvoiceSearchCalcFields(db::DataSet& ds)
{
    const data::SalesHeaderFigures f = data::salesHeaderFigures(
        {num(ds, u"ForeignItemTotal"), num(ds, u"DiscountAmount"), num(ds, u"DiscountAmount2"), num(ds, u"Deposit")});
    ds.field(u"Balance").setFloat(f.balance);
}

void TdmMasterData::CalcInvoiceTax()
{
    taInvoice.field(u"TempTaxAmount")
        .setFloat(companyContainedTax(num(taInvoice, u"ForeignItemTotal"), num(taInvoice, u"AmountAfterDiscount")));
}

void TdmMasterData::taInvoiceBeforePost(db::DataSet& ds)
{
    if (ResaveMode)
        return;
    const QString code = ds.field(u"ClientCode").asString();
    if (ClientSearch.findKey({code})) {
        const Scaled move(data::localBalanceMove(num(ds, u"Balance"), num(ds, u"CurRate")));
        // The invoice's old amount is part of this customer's balance only when it was this customer's.
        const Scaled old = OldClientCode == code ? OldLocalBalance : Scaled();
        const Scaled limit(num(ClientSearch, u"CreditLtd"));
        const Scaled excess = Scaled(num(ClientSearch, u"CurrentBal")) + move - old - limit;
        if (limit != Scaled() && excess > Scaled()) {
            const QString argument = companyCurCode() + money::formatFloat(excess.toDouble(), QString());
            if (!messages || !messages->ask(MessagePort::Kind::Information, QStringLiteral("OverLtd"), argument))
                throw db::Abort();
        }
        const QDate date = ds.field(u"InvoiceDate").asDate();
        if (date > ClientSearch.field(u"LastTradeDate").asDate()) {
            ClientSearch.edit();
            ClientSearch.field(u"LastTradeDate").setDate(date);
            ClientSearch.post();
        }
    }
    stampModified(ds);
}

void TdmMasterData::taInvoiceAfterPost(db::DataSet&)
{
    PostInvoiceArJnl();
    if (GLLink)
        PostInvoiceGLJnl();
    PostInvoiceArUnpaid();
    PostInvoiceClientBal();
    ApplyInvoiceUpdates();
}

void TdmMasterData::PostInvoiceArJnl()
{
    db::DataSet& h = taInvoice;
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
    taArJnl.field(u"JnlDate").setValue(h.field(u"InvoiceDate").value());
    taArJnl.field(u"ClientCode").setValue(h.field(u"ClientCode").value());
    taArJnl.field(u"ForTotalDr").setFloat(forTotal.toDouble());
    taArJnl.field(u"TotalDr").setFloat(money::cents(rate * forTotal.toDouble()));
    taArJnl.field(u"TotalCr").setFloat(0);
    taArJnl.field(u"ForTotalCr").setFloat(0);
    taArJnl.field(u"CurCode").setValue(h.field(u"CurCode").value());
    taArJnl.field(u"CurRate").setFloat(rate);
    taArJnl.field(u"VoucherType").setString(QStringLiteral("In"));
    taArJnl.field(u"Source").setString(QStringLiteral("SI"));
    taArJnl.post();
}

void TdmMasterData::PostInvoiceArUnpaid()
{
    db::DataSet& h = taInvoice;
    const double rate = num(h, u"CurRate");
    const Scaled afterDiscount =
        Scaled(num(h, u"ForeignItemTotal")) - Scaled(num(h, u"DiscountAmount")) - Scaled(num(h, u"DiscountAmount2"));
    const Scaled itemTotal(money::cents(rate * afterDiscount.toDouble()));
    // The outstanding local amount is exactly what the balance moves by, at any rate.
    const Scaled owed(data::localBalanceMove(num(h, u"Balance"), rate));
    Scaled paid = itemTotal - owed;
    Scaled forPaid(num(h, u"Deposit"));
    const QVariant invoice = h.field(u"InvoiceNo").value();
    const bool reposted = !OldClientCode.isEmpty();
    if (taArUnpaid.findKey({invoice})) {
        if (reposted) {
            // Receipts allocated to the invoice stay in its paid amounts; only its own deposit part changes.
            paid += Scaled(num(taArUnpaid, u"Paid")) - (Scaled(num(taArUnpaid, u"ItemTotal")) - OldLocalBalance);
            forPaid += Scaled(num(taArUnpaid, u"ForPaid")) - OldDeposit;
        }
        taArUnpaid.edit();
    } else {
        taArUnpaid.append();
        taArUnpaid.field(u"InvoiceNo").setValue(invoice);
    }
    taArUnpaid.field(u"JnlNo").setValue(h.field(u"ARJnlNo").value());
    taArUnpaid.field(u"JnlDate").setValue(h.field(u"InvoiceDate").value());
    taArUnpaid.field(u"InvoiceDate").setValue(h.field(u"InvoiceDate").value());
    taArUnpaid.field(u"ClientCode").setValue(h.field(u"ClientCode").value());
    taArUnpaid.field(u"DueDate").setValue(h.field(u"DueDate").value());
    taArUnpaid.field(u"ForeignItemTotal").setFloat(afterDiscount.toDouble());
    taArUnpaid.field(u"ItemTotal").setFloat(itemTotal.toDouble());
    taArUnpaid.field(u"Paid").setFloat(paid.toDouble());
    taArUnpaid.field(u"ForPaid").setFloat(forPaid.toDouble());
    taArUnpaid.field(u"CurCode").setValue(h.field(u"CurCode").value());
    taArUnpaid.field(u"CurRate").setFloat(rate);
    taArUnpaid.field(u"Type").setString(QStringLiteral("In"));
    taArUnpaid.post();
}

void TdmMasterData::PostInvoiceClientBal()
{
    db::DataSet& h = taInvoice;
    const QString code = h.field(u"ClientCode").asString();
    const Scaled move(data::localBalanceMove(num(h, u"Balance"), num(h, u"CurRate")));
    if (!OldClientCode.isEmpty() && OldClientCode != code) {
        addTo(ClientSearch, OldClientCode, u"CurrentBal", -OldLocalBalance);
        addTo(ClientSearch, code, u"CurrentBal", move);
    } else {
        addTo(ClientSearch, code, u"CurrentBal", move - OldLocalBalance);
    }
    OldLocalBalance = Scaled();
    OldDeposit = Scaled();
}

// The ledger lines come with the general-ledger rules.
void TdmMasterData::PostInvoiceGLJnl() {}
void TdmMasterData::DeleteInvoiceGLJnl() {}

void TdmMasterData::taInvoiceBeforeDelete(db::DataSet&)
{
    if (GLLink)
        DeleteInvoiceGLJnl();
    DeleteInvItems();
    ReverseInvoiceClientBal();
    DeleteInvoiceArJnl();
    DeleteInvoiceArUnpaid();
}

void TdmMasterData::ReverseInvoiceClientBal()
{
    db::DataSet& h = taInvoice;
    const Scaled move(data::localBalanceMove(num(h, u"Balance"), num(h, u"CurRate")));
    if (!addTo(ClientSearch, h.field(u"ClientCode").asString(), u"CurrentBal", -move) && messages)
        messages->show(MessagePort::Kind::Error, QStringLiteral("NoClient"));
}

void TdmMasterData::DeleteInvoiceArJnl()
{
    if (taArJnl.findKey({taInvoice.field(u"ARJnlNo").value(), taInvoice.field(u"InvoiceNo").value()}))
        taArJnl.remove();
}

void TdmMasterData::DeleteInvoiceArUnpaid()
{
    if (taArUnpaid.findKey({taInvoice.field(u"InvoiceNo").value()}))
        taArUnpaid.remove();
}

void TdmMasterData::taInvoiceAfterDelete(db::DataSet&)
{
    ApplyInvoiceUpdates();
}

void TdmMasterData::taInvoiceBeforeCancel(db::DataSet&)
{
    deleteLinesOfNewHeader(Doc::Invoice);
}

void TdmMasterData::taInvoiceAfterCancel(db::DataSet&)
{
    OldLocalBalance = Scaled();
    OldDeposit = Scaled();
    OldClientCode.clear();
    recalcLinesAfterClientChange_ = false;
    journalRates_.reset();
    discardDocument(Doc::Invoice);
}

void TdmMasterData::taInvoiceAfterOpen(db::DataSet& ds)
{
    ds.last();
}

// --- lines ---

void TdmMasterData::taInvItemBeforeInsert(db::DataSet&)
{
    startLine();
}

void TdmMasterData::taInvItemNewRecord(db::DataSet& ds)
{
    for (const char16_t* name : {u"UnitPrice", u"ForUnitPrice", u"CostPrice", u"ForCostPrice", u"UnitQty", u"Qty",
                                 u"LargeQty", u"SmallQty", u"ShipedQty", u"ItemDiscount", u"ItemDiscountAmount",
                                 u"TaxRate", u"TaxAmount"})
        ds.field(name).setFloat(0);
}

void TdmMasterData::taInvItemBeforeEdit(db::DataSet& ds)
{
    editLine(ds);
}

void TdmMasterData::taInvItemInventoryCodeValidate(db::Field& field, const QVariant& value)
{
    const QString code = value.toString().trimmed();
    if (code.isEmpty() || code == OldStockCode || !UseBarCodeReader)
        return;
    if (taStock.locate(QStringLiteral("StockCode"), {code})) {
        FoundByBarCode = false;
        return;
    }
    if (!taStock.locate(QStringLiteral("StockBarCode"), {code}))
        throw std::runtime_error(messageText(messages, "InvaildStockCode").toStdString());
    FoundByBarCode = true;
    db::DataSet& line = field.dataSet();
    line.field(u"InventoryName").setValue(taStock.field(u"EName").value());
    line.field(u"SmallUnit").setValue(taStock.field(u"ESmallUnit").value());
    line.field(u"LargeUnit").setValue(taStock.field(u"ELargeUnit").value());
    if (documentWindow)
        documentWindow->focusLineGridColumn(3);
}

const SalesLineFields& TdmMasterData::invItemFields()
{
    if (!invItemFields_)
        invItemFields_ = std::make_shared<const SalesLineFields>(taInvItem);
    return *invItemFields_;
}

void TdmMasterData::taInvItemCalcFields(db::DataSet&)
{
    const SalesLineFields& f = invItemFields();
    const data::SalesLine line = f.figures();
    const double discount = data::salesLineDiscount(line);
    CalcItemDiscount = Scaled(discount);
    f.amount.setFloat(data::salesLineAmount(line));
    if (line.qty == 0)
        return;   // no quantity texts
    f.strQty.setString(data::salesLineStrQty(line));
    f.autoUnitQty.setString(data::salesLineAutoUnitQty(line, f.largeUnit.asString(), f.smallUnit.asString()));
}

void TdmMasterData::taInvItemBeforePost(db::DataSet& ds)
{
    numberNewLine(ds);
    const QString code = ds.field(u"InventoryCode").asString();
    const double rate = num(taInvoice, u"CurRate");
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
    } else if (!OldStockCode.isEmpty()) {
        for (const char16_t* name : {u"CostPrice", u"ForCostPrice", u"TotalCost", u"ForTotalCost"})
            ds.field(name).setFloat(0);
    }
    if (!OldStockCode.isEmpty() && OldStockCode != code) {
        // The line leaves its sales-order line, which gets back what the line had shipped.
        if (!ResaveMode)
            moveOrderLine(ds.field(u"OrderNo").value(), ds.field(u"OrderItemNo").value(), OldStockCode, -OldQty);
        ds.field(u"OrderNo").clear();
    }
    const double price = num(ds, u"ForUnitPrice");
    ds.field(u"UnitPrice").setFloat(price != 0 ? rate * price : 0);
    const data::SalesLine line = invItemFields().figures();
    ds.field(u"ItemDiscountAmount").setFloat(data::salesLineDiscount(line));
    ds.field(u"NetItemAmount").setFloat(money::cents(rate * data::salesLineAmount(line)));
    if (!code.isEmpty() && !ResaveMode)
        warnAboutLine(ds, code);
}

void TdmMasterData::taInvItemAfterPost(db::DataSet& ds)
{
    ++NextItemNo;
    SumInvItems();
    const QString code = ds.field(u"InventoryCode").asString();
    const Scaled qty(num(ds, u"Qty"));
    if (!OldStockCode.isEmpty() && OldStockCode != code)
        addTo(StockSearch, OldStockCode, u"StockOnHand", OldQty);
    if (!code.isEmpty()) {
        PostInvoiceStockJnl();
        // What the line took from this item before: nothing when it had another item or none.
        const Scaled takenBefore = OldStockCode == code ? OldQty : Scaled();
        addTo(StockSearch, code, u"StockOnHand", -(qty - takenBefore));
    } else if (!OldStockCode.isEmpty()) {
        removeStockJnlRow(ds);
    }
    PostInvoiceLastPrice(ds);
    if (!ResaveMode && !ds.field(u"OrderNo").asString().isEmpty())
        moveOrderLine(ds.field(u"OrderNo").value(), ds.field(u"OrderItemNo").value(), code, qty - OldQty);
    clearLineSavedValues();
    CalcInvoiceDiscount();
    CalcInvoiceDiscount2();
}

void TdmMasterData::PostInvoiceStockJnl()
{
    db::DataSet& line = taInvItem;
    db::DataSet& h = taInvoice;
    const QVariant invoice = line.field(u"InvoiceNo").value(), item = line.field(u"ItemNo").value();
    if (findDocumentStockJnl(h, {invoice, item, QStringLiteral("Invoice")})) {
        taStockJnl.edit();
    } else {
        taStockJnl.append();
        taStockJnl.field(u"BillNo").setValue(invoice);
        taStockJnl.field(u"ItemNo").setValue(item);
        taStockJnl.field(u"Reason").setString(QStringLiteral("Invoice"));
    }
    taStockJnl.field(u"CurRate").setValue(h.field(u"CurRate").value());
    taStockJnl.field(u"CurCode").setValue(h.field(u"CurCode").value());
    taStockJnl.field(u"RefNo").setValue(h.field(u"RefNo").value());
    taStockJnl.field(u"JnlDate").setValue(h.field(u"InvoiceDate").value());
    taStockJnl.field(u"InventoryCode").setValue(line.field(u"InventoryCode").value());
    for (const char16_t* name : {u"LargeQty", u"SmallQty", u"Qty", u"UnitQty"})
        taStockJnl.field(name).setFloat(-num(line, name));
    taStockJnl.field(u"CUnit").setValue(line.field(u"LargeUnit").value());
    taStockJnl.field(u"Unit").setValue(line.field(u"SmallUnit").value());
    for (const char16_t* name : {u"ItemDiscount", u"ItemDiscountAmount", u"UnitPrice", u"ForUnitPrice", u"CostPrice",
                                 u"ForCostPrice"})
        taStockJnl.field(name).setValue(line.field(name).value());
    taStockJnl.field(u"TotalDisRate1").setFloat(num(h, u"DiscountRate"));
    taStockJnl.field(u"TotalDisRate2").setFloat(num(h, u"DiscountRate2"));
    taStockJnl.post();
}

void TdmMasterData::DeleteInvoiceStockJnl()
{
    if (!taInvItem.field(u"InventoryCode").asString().isEmpty())
        removeStockJnlRow(taInvItem);
}

void TdmMasterData::removeStockJnlRow(db::DataSet& line)
{
    if (findDocumentStockJnl(taInvoice, {line.field(u"InvoiceNo").value(), line.field(u"ItemNo").value(),
                                         QStringLiteral("Invoice")}))
        taStockJnl.remove();
}

bool TdmMasterData::findDocumentStockJnl(const db::DataSet& header, const QVariantList& key)
{
    if (!taStockJnl.findKey(key))
        return false;
    // A row waiting in the change log has a negative identity; a stored row of another copy comes after
    // this document's own row of the same key.
    return header.state() != db::State::Insert || taStockJnl.bookmark().id < 0;
}

void TdmMasterData::PostInvoiceLastPrice(db::DataSet& line)
{
    postLastPrice(taLastPrice, u"ClientCode", taInvoice.field(u"ClientCode").value(), line, taInvoice);
}

void TdmMasterData::moveOrderLine(const QVariant& order, const QVariant& orderItem, const QString& code, Scaled by)
{
    moveOrderLine(taSoItem, order, orderItem, code, by);
}

void TdmMasterData::warnAboutLine(db::DataSet& line, const QString& code)
{
    if (!messages)
        return;
    const QVariantList item = stockValue(StockSearch, code, u"StockOnHand;SafetyQty;MinPrice;MaxPrice").toList();
    if (item.size() != 4)
        return;
    const double onHand = item[0].toDouble(), safety = item[1].toDouble();
    const double minPrice = item[2].toDouble(), maxPrice = item[3].toDouble();
    if (onHand <= num(line, u"Qty") + safety)
        messages->show(MessagePort::Kind::Information, QStringLiteral("LessSaftyQty"));
    const bool large = num(line, u"Qty") != num(line, u"UnitQty");
    const double price = large ? num(line, u"UnitPrice") / data::effectiveQtyPerLargeUnit(num(line, u"QtyPerLargeUnit"))
                               : num(line, u"UnitPrice");
    if (minPrice != 0 && minPrice > price)
        messages->show(MessagePort::Kind::Information, QStringLiteral("MinPrice"));
    if (maxPrice != 0 && maxPrice < price)
        messages->show(MessagePort::Kind::Information, QStringLiteral("MaxPrice"));
}

void TdmMasterData::taInvItemBeforeDelete(db::DataSet& ds)
{
    const QString code = ds.field(u"InventoryCode").asString();
    const Scaled qty(num(ds, u"Qty"));
    if (!code.isEmpty())
        addTo(StockSearch, code, u"StockOnHand", qty);
    DeleteInvoiceStockJnl();
    moveOrderLine(ds.field(u"OrderNo").value(), ds.field(u"OrderItemNo").value(), code, -qty);
}

void TdmMasterData::taInvItemAfterDelete(db::DataSet&)
{
    SumInvItems();
    CalcInvoiceDiscount();
    CalcInvoiceDiscount2();
}

void TdmMasterData::SumInvItems()
{
    if (!isEditing(taInvoice))
        return;
    Scaled net, amount, cost, netWithoutStock;
    const SalesLineFields& f = invItemFields();
    taInvItem.readRows({}, INT_MAX, [&](const db::Bookmark&) {
        const Scaled lineNet(f.netItemAmount.asFloat());
        net += lineNet;
        amount += Scaled(f.amount.asFloat());
        cost += Scaled(f.totalCost.asFloat());
        if (f.inventoryCode.isNull())
            netWithoutStock += lineNet;
    });
    setIfChanged(taInvoice, u"ItemTotal", net.cents());
    setIfChanged(taInvoice, u"ForeignItemTotal", amount.toDouble());
    setIfChanged(taInvoice, u"TotalCost", cost.cents());
    setIfChanged(taInvoice, u"ForTotalCost", netWithoutStock.cents());
}

void TdmMasterData::DeleteInvItems()
{
    deleteAllLines(Doc::Invoice);
}

void TdmMasterData::RecalcInvoiceForeignPrices()
{
    if (!taInvItem.active() || taInvItem.isEmpty())
        return;
    const double rate = num(taInvoice, u"CurRate");
    const bool resave = std::exchange(ResaveMode, true);
    taInvItem.disableControls();
    const db::Bookmark current = taInvItem.bookmark();
    try {
        for (taInvItem.first(); !taInvItem.eof(); taInvItem.next()) {
            if (num(taInvItem, u"ForUnitPrice") == 0)
                continue;
            taInvItem.edit();
            taInvItem.field(u"ForUnitPrice").setFloat(perRate(num(taInvItem, u"UnitPrice"), rate));
        }
        taInvItem.post();
        if (taInvItem.bookmarkValid(current))
            taInvItem.gotoBookmark(current);
    } catch (...) {
        ResaveMode = resave;
        taInvItem.enableControls();
        throw;
    }
    ResaveMode = resave;
    taInvItem.enableControls();
}

QString TdmMasterData::companyCurCode() const
{
    QString code;
    if (taCompany.active())
        const_cast<db::Table&>(taCompany).readRows({}, 1, [&](const db::Bookmark&) {
            code = taCompany.field(u"CurCode").asString();
        });
    return code;
}

double TdmMasterData::perRate(double amount, double rate) const
{
    try {
        return data::divideByRate(amount, rate);
    } catch (const data::RateError&) {
        throw std::runtime_error(messageText(messages, "ZeroRate").toStdString());
    }
}

// Vendor invoice handlers of the data module: line amounts and header totals, discounts and tax, the stock
// journal, stock on hand with the weighted average and last costs, the vendor's last prices, the
// purchase-order received quantities, the payables journal, the open item and the vendor's balance.
// Everything goes into the cached datasets of the vendor invoice and reaches the tables in the one apply of
// its header. The payables writers serve the purchase return too, with the other sign.
// Items and vendors are always taken by the record's own code, never from where a shared cursor stands.
#include "data/dmMData.h"

#include "data/InvoiceCalc.h"
#include "data/RuleHelpers.h"
#include "platform/money/Cents.h"


using Doc = TdmMasterData::Document;
using money::Scaled;
using namespace rules;

namespace {

// The line's local cost net of its own discount (the header discounts do not enter the cost): per small
// unit, and per large unit for a line priced per large unit.
data::StockLineCost purchaseLineCost(const db::DataSet& line)
{
    // The line's own discount is a percentage: a unit price of 50 with ItemDiscount 10 gives a net
    // of 50 × 0.9 = 45. The header's discounts are not taken here.
    const double net = num(line, u"UnitPrice") * (1 - num(line, u"ItemDiscount") * 0.01);
    data::StockLineCost cost;
    // A line whose Qty differs from its UnitQty is taken as priced per large unit. A line where
    // the two are equal is costed only per small unit, and perLargeUnit keeps its default.
    cost.pricedPerLargeUnit = num(line, u"Qty") != num(line, u"UnitQty");
    if (cost.pricedPerLargeUnit) {
        // The net is per large unit and is split over the large unit's content. A net of 45, with
        // effectiveQtyPerLargeUnit giving 12, costs 3.75 per small unit.
        cost.perSmallUnit = Scaled(net / data::effectiveQtyPerLargeUnit(perLargeUnitOf(line)));
        cost.perLargeUnit = Scaled(net);
    } else {
        cost.perSmallUnit = Scaled(net);
    }
    return cost;
}

}  // namespace

// Both payables writers read this policy. A sign of +1 puts the journal amount on the credit side
// and raises the vendor's balance; -1 does the opposite. The policy's codes fill the journal row's
// voucher type and source and the open item's type.
const TdmMasterData::PayablesPolicy TdmMasterData::purchasePayables{1, "In", "VI", "In"};
const TdmMasterData::PayablesPolicy TdmMasterData::purchaseReturnPayables{-1, "VR", "VR", "VR"};

// --- header ---

void TdmMasterData::taPurchaseBeforeInsert(db::DataSet&)
{
    // A new header numbers its lines from 1. Clearing the saved vendor and balance makes
    // postVendorBalance add the whole new balance, because it has no old amount to take back.
    NextItemNo = 1;
    OldVendorCode.clear();
    OldLocalBalance = OldDeposit = Scaled();
    // Discount rates remembered from an earlier header must not carry into this one.
    purchaseStock_.forgetDiscountRates();
}

void TdmMasterData::taPurchaseNewRecord(db::DataSet& ds)
{
    for (const char16_t* name : {u"DiscountRate", u"DiscountRate2", u"DiscountAmount", u"DiscountAmount2", u"Deposit",
                                 u"LabourCost", u"TransportationFee", u"TaxAmount"})
        ds.field(name).setFloat(0);
}

void TdmMasterData::taPurchaseBeforeEdit(db::DataSet& ds)
{
    // The next line number continues after the lines already present. The vendor and local balance
    // are saved so the post can move only the difference.
    nextItemNoFromLines(Doc::Purchase);
    OldVendorCode = ds.field(u"VendorCode").asString();
    saveHeaderBalance(ds);
    purchaseStock_.forgetDiscountRates();
}

void TdmMasterData::taPurchaseVendorCodeValidate(db::Field& field, const QVariant& value)
{
    purchaseVendorCodeValidate(field, value, true);
}

// An unknown code throws before anything is copied. An inactive vendor, when warnInactive is set,
// gets a warning and focus on the partner lookup, and returns with currency, terms and due date
// unchanged.
void TdmMasterData::purchaseVendorCodeValidate(db::Field& field, const QVariant& value, bool warnInactive)
{
    db::DataSet& header = field.dataSet();
    const QString code = value.toString().trimmed();
    if (!isEditing(header) || code.isEmpty())
        return;
    // locate moves taVendor's cursor to the vendor. The copies below read from that cursor.
    if (!taVendor.locate(QStringLiteral("VendorCode"), {code}))
        throw std::runtime_error(messageText(messages, "InvaildVendorCode").toStdString());
    if (warnInactive && !taVendor.field(u"Active").asBoolean()) {
        if (messages)
            messages->show(MessagePort::Kind::Warning, QStringLiteral("NotActive"));
        if (documentWindow)
            documentWindow->focusPartnerLookup();
        return;
    }
    for (const char16_t* name : {u"CurCode", u"PaymentTerm", u"PaymentMethod"})
        header.field(name).setValue(taVendor.field(name).value());
    if (documentWindow)
        documentWindow->ApplyCurrencyRate();
    // The due date follows the vendor's PayType. It is set only after the currency rate has been
    // applied.
    setInvoiceDueDate(header, taVendor.field(u"PayType").asString());
}

void TdmMasterData::CalcPurchaseDueDate()
{
    calcVendorDueDate(taPurchase);
}

void TdmMasterData::calcVendorDueDate(db::DataSet& header)
{
    if (!isEditing(header))
        return;
    QString payType;
    // This takes the vendor by the header's code through lookup, not from the cursor. When
    // taVendor is closed, an empty pay type goes to setInvoiceDueDate.
    if (taVendor.active())
        payType = taVendor.lookup(QStringLiteral("VendorCode"), {header.field(u"VendorCode").value()},
                                  QStringLiteral("PayType")).toString();
    setInvoiceDueDate(header, payType);
}

void TdmMasterData::taPurchaseCalcFields(db::DataSet& ds)
{
    // This reuses the sales header figures for the vendor invoice, with the rate and local item
    // total added. The tax is taken from the foreign item total and the amount after discount.
    const data::SalesHeaderFigures f = data::salesHeaderFigures(
        {num(ds, u"ForeignItemTotal"), num(ds, u"DiscountAmount"), num(ds, u"DiscountAmount2"), num(ds, u"Deposit"),
         num(ds, u"CurRate"), num(ds, u"ItemTotal")});
    ds.field(u"Balance").setFloat(f.balance);
    ds.field(u"AmountAfterDiscount").setFloat(f.amountAfterDiscount);
    ds.field(u"LocalDeposit").setFloat(f.localDeposit);
    ds.field(u"LocalDiscountAmount").setFloat(f.localDiscountAmount);
    ds.field(u"LocalDiscountAmount2").setFloat(f.localDiscountAmount2);
    ds.field(u"LocalBalance").setFloat(f.localBalance);
    ds.field(u"LocalAmountAfterDiscount").setFloat(f.localAmountAfterDiscount);
    ds.field(u"TempTaxAmount").setFloat(companyContainedTax(num(ds, u"ForeignItemTotal"), f.amountAfterDiscount));
}

void TdmMasterData::taPurSearchCalcFields(db::DataSet& ds)
{
    // The search list passes only the four foreign figures and shows only the balance.
    const data::SalesHeaderFigures f = data::salesHeaderFigures(
        {num(ds, u"ForeignItemTotal"), num(ds, u"DiscountAmount"), num(ds, u"DiscountAmount2"), num(ds, u"Deposit")});
    ds.field(u"Balance").setFloat(f.balance);
}

void TdmMasterData::taPurchaseBeforePost(db::DataSet& ds)
{
    postVendorLastTradeDate(ds);
    stampModified(ds);
}

void TdmMasterData::postVendorLastTradeDate(db::DataSet& header)
{
    // A resave, or a vendor missing from VendorSearch, leaves LastTradeDate alone. Otherwise the
    // date only moves forward, so an older invoice never pulls it back.
    if (ResaveMode || !VendorSearch.findKey({header.field(u"VendorCode").value()}))
        return;
    const QDate date = header.field(u"InvoiceDate").asDate();
    if (date > VendorSearch.field(u"LastTradeDate").asDate()) {
        VendorSearch.edit();
        VendorSearch.field(u"LastTradeDate").setDate(date);
        VendorSearch.post();
    }
}

void TdmMasterData::taPurchaseAfterPost(db::DataSet&)
{
    // The journal, GL, open item and balance writes all go to cached datasets. The apply comes
    // last so that they reach the tables together.
    PostPurchaseApJnl();
    if (GLLink)
        PostPurchaseGLJnl();
    PostPurchaseApUnpaid();
    PostPurchaseVendorBal();
    ApplyPurchaseUpdates();
}

void TdmMasterData::PostPurchaseApJnl()
{
    postPayablesJournal(taPurchase, purchasePayables);
}

void TdmMasterData::DeletePurchaseApJnl()
{
    deletePayablesJournal(taPurchase);
}

void TdmMasterData::PostPurchaseApUnpaid()
{
    postPayablesOpenItem(taPurchase, purchasePayables);
}

void TdmMasterData::DeletePurchaseApUnpaid()
{
    deletePayablesOpenItem(taPurchase);
}

void TdmMasterData::PostPurchaseVendorBal()
{
    postVendorBalance(taPurchase, purchasePayables.sign);
}

void TdmMasterData::ReversePurchaseVendorBal()
{
    reverseVendorBalance(taPurchase, purchasePayables.sign);
}

void TdmMasterData::taPurchaseBeforeDelete(db::DataSet&)
{
    // The lines are deleted first. Then the balance is reversed, and the journal row and open item
    // are removed, all before the apply in taPurchaseAfterDelete.
    if (GLLink)
        DeletePurchaseGLJnl();
    DeletePurItems();
    ReversePurchaseVendorBal();
    DeletePurchaseApJnl();
    DeletePurchaseApUnpaid();
}

void TdmMasterData::taPurchaseAfterDelete(db::DataSet&)
{
    ApplyPurchaseUpdates();
}

void TdmMasterData::taPurchaseBeforeCancel(db::DataSet&)
{
    // A header cancelled while new must not leave its lines behind.
    deleteLinesOfNewHeader(Doc::Purchase);
}

void TdmMasterData::taPurchaseAfterCancel(db::DataSet&)
{
    OldVendorCode.clear();
    OldLocalBalance = OldDeposit = Scaled();
    purchaseStock_.forgetDiscountRates();
    discardDocument(Doc::Purchase);
}

void TdmMasterData::taPurchaseAfterOpen(db::DataSet& ds)
{
    // After opening, the cursor stands on the last record.
    ds.last();
}

void TdmMasterData::CalcPurchaseDiscount()
{
    // The rates are copied to the lines only when the header was in edit and the discount was
    // recalculated.
    if (purchaseDiscount1(taPurchase))
        UpdatePurchaseJnlDiscount();
}

void TdmMasterData::CalcPurchaseDiscount2()
{
    if (purchaseDiscount2(taPurchase))
        UpdatePurchaseJnlDiscount();
}

bool TdmMasterData::purchaseDiscount1(db::DataSet& h)
{
    if (!isEditing(h))
        return false;
    setIfChanged(h, u"DiscountAmount", data::headerDiscount1(num(h, u"ForeignItemTotal"), num(h, u"DiscountRate")));
    return true;
}

bool TdmMasterData::purchaseDiscount2(db::DataSet& h)
{
    if (!isEditing(h))
        return false;
    // The second discount is computed from the total and the first discount. That is why callers
    // run CalcPurchaseDiscount before CalcPurchaseDiscount2.
    setIfChanged(h, u"DiscountAmount2",
                 data::headerDiscount2(num(h, u"ForeignItemTotal"), num(h, u"DiscountAmount"), num(h, u"DiscountRate2")));
    return true;
}

void TdmMasterData::UpdatePurchaseJnlDiscount()
{
    purchaseStock_.copyDiscountRates(taPurItem, taPurchase);
}

void TdmMasterData::SumPurItems()
{
    sumPurchaseLines(taPurchase, taPurItem);
}

void TdmMasterData::sumPurchaseLines(db::DataSet& header, db::DataSet& lines)
{
    if (!isEditing(header))
        return;
    const db::Field &netItemAmount = lines.field(u"NetItemAmount"), &lineAmount = lines.field(u"Amount"),
                    &inventoryCode = lines.field(u"InventoryCode");
    // Any header other than taPurchase is summed as the purchase return.
    const Doc document = &header == &taPurchase ? Doc::Purchase : Doc::VR;
    // There are three running columns: net amount, foreign amount, and the net of lines without an
    // InventoryCode. With a stock line netting 100 and a codeless line netting 20, ItemTotal gets
    // 120 and LabourCost gets 20.
    const std::vector<Scaled>& sums = lineTotals_[document].over(lines, 3, [&](std::vector<Scaled>& line) {
        line[0] = Scaled(netItemAmount.asFloat());
        line[1] = Scaled(lineAmount.asFloat());
        if (inventoryCode.isNull())
            line[2] = line[0];
    });
    const Scaled net = sums[0], amount = sums[1], withoutStock = sums[2];
    setIfChanged(header, u"ItemTotal", net.cents());
    setIfChanged(header, u"ForeignItemTotal", amount.cents());
    setIfChanged(header, u"LabourCost", withoutStock.toDouble());
}

// --- lines ---

void TdmMasterData::taPurItemBeforeInsert(db::DataSet&)
{
    startLine();
}

void TdmMasterData::taPurItemNewRecord(db::DataSet& ds)
{
    for (const char16_t* name : {u"UnitPrice", u"ForUnitPrice", u"CostPrice", u"ForCostPrice", u"UnitQty", u"Qty",
                                 u"LargeQty", u"SmallQty", u"ShipedQty", u"ItemDiscount", u"ItemDiscountAmount",
                                 u"TaxRate", u"TaxAmount"})
        ds.field(name).setFloat(0);
}

void TdmMasterData::taPurItemBeforeEdit(db::DataSet& ds)
{
    editLine(ds);
    // The cost before the edit is saved so linePosted can compare it with the cost after the post.
    OldNetUnitCost = purchaseLineCost(ds).perSmallUnit;
}

void TdmMasterData::taPurItemCalcFields(db::DataSet& ds)
{
    const data::SalesLine line = lineFigures(ds);
    CalcItemDiscount = Scaled(data::salesLineDiscount(line));
    ds.field(u"Amount").setFloat(data::salesLineAmount(line));
    // A line with no quantity keeps whatever quantity texts it already holds.
    if (line.qty == 0)
        return;   // no quantity texts
    ds.field(u"StrQty").setString(data::salesLineStrQty(line));
    ds.field(u"AutoUnitQty").setString(
        data::salesLineAutoUnitQty(line, ds.field(u"LargeUnit").asString(), ds.field(u"SmallUnit").asString()));
}

void TdmMasterData::taPurItemBeforePost(db::DataSet& ds)
{
    beforePurchaseLinePost(taPurchase, ds);
}

void TdmMasterData::beforePurchaseLinePost(const db::DataSet& header, db::DataSet& ds)
{
    numberNewLine(ds);
    // A stock line posted with no quantity becomes one small unit, with no large units.
    if (!ds.field(u"InventoryCode").isNull() && num(ds, u"Qty") == 0) {
        ds.field(u"LargeQty").setFloat(0);
        ds.field(u"SmallQty").setFloat(1);
        ds.field(u"UnitQty").setFloat(1);
        ds.field(u"Qty").setFloat(1);
    }
    const double rate = num(header, u"CurRate");
    const double price = num(ds, u"ForUnitPrice");
    // A price taken back to 0 is no price: the local one follows it.
    ds.field(u"UnitPrice").setFloat(price != 0 ? rate * price : 0);
    const data::SalesLine line = lineFigures(ds);
    ds.field(u"ItemDiscountAmount").setFloat(data::salesLineDiscount(line));
    // The local net amount is rounded to cents. It is the column that sumPurchaseLines adds into
    // ItemTotal.
    ds.field(u"NetItemAmount").setFloat(money::cents(rate * data::salesLineAmount(line)));
}

void TdmMasterData::taPurItemAfterPost(db::DataSet& ds)
{
    ++NextItemNo;
    SumPurItems();
    const QString code = ds.field(u"InventoryCode").asString();
    // This passes the stock code, quantity and unit cost saved before the edit, along with the
    // posted line's new cost.
    purchaseStock_.linePosted(ds, taPurchase, {OldStockCode, OldQty, OldNetUnitCost}, purchaseLineCost(ds));
    if (!code.isEmpty())
        PostPurchaseVLastPrice(ds);
    // Received quantities move by difference. If the item stays the same and goes from 5 to 8, the
    // order line gets +3. If item A (5) becomes item B (8), A gets -5 and B gets +8.
    if (!ResaveMode && !ds.field(u"PONo").isNull()) {
        const QVariant order = ds.field(u"PONo").value(), orderItem = ds.field(u"POItemNo").value();
        // A line that left its item gives the order line back what it had received.
        if (!OldStockCode.isEmpty() && OldStockCode != code)
            moveOrderLine(taPOItem, order, orderItem, OldStockCode, -OldQty);
        const Scaled receivedBefore = OldStockCode == code ? OldQty : Scaled();
        if (!code.isEmpty())
            moveOrderLine(taPOItem, order, orderItem, code, Scaled(num(ds, u"Qty")) - receivedBefore);
    }
    // The saved values are used only once. The header discounts are recomputed because the item
    // total may have changed.
    clearLineSavedValues();
    CalcItemDiscount = Scaled();
    CalcPurchaseDiscount();
    CalcPurchaseDiscount2();
}

void TdmMasterData::PostPurchaseVLastPrice(db::DataSet& line)
{
    // The last price is kept under the header's vendor code, not under taVendor's cursor.
    postLastPrice(taVLastPrice, u"VendorCode", taPurchase.field(u"VendorCode").value(), line, taPurchase);
}

void TdmMasterData::taPurItemBeforeDelete(db::DataSet& ds)
{
    // The stock and cost take back this line's posted quantity. The order line then gets back the
    // whole posted quantity of the line's item.
    purchaseStock_.lineDeleting(ds, taPurchase, purchaseLineCost(ds));
    const QString code = ds.field(u"InventoryCode").asString();
    if (!code.isEmpty())
        moveOrderLine(taPOItem, ds.field(u"PONo").value(), ds.field(u"POItemNo").value(), code,
                      -Scaled(num(ds, u"Qty")));
    clearLineSavedValues();   // what an edit of the line saved goes with it
}

void TdmMasterData::taPurItemAfterDelete(db::DataSet&)
{
    SumPurItems();
    CalcPurchaseDiscount();
    CalcPurchaseDiscount2();
}

void TdmMasterData::DeletePurItems()
{
    deleteAllLines(Doc::Purchase);
}

// --- payables: the vendor invoice (sign +1) and the purchase return (sign -1) ---

void TdmMasterData::postPayablesJournal(db::DataSet& h, const PayablesPolicy& policy)
{
    // Each invoice has one journal row, keyed by APJnlNo and InvoiceNo. A repost edits that row,
    // and only a first post appends one with its keys.
    const QVariant journal = h.field(u"APJnlNo").value(), bill = h.field(u"InvoiceNo").value();
    if (taApJnl.findKey({journal, bill})) {
        taApJnl.edit();
    } else {
        taApJnl.append();
        taApJnl.field(u"JnlNo").setValue(journal);
        taApJnl.field(u"BillNo").setValue(bill);
    }
    const double rate = num(h, u"CurRate");
    // This is the amount still owed in foreign currency: 1000 total less a deposit of 100 and
    // discounts of 50 and 20 gives 830. localBalanceMove turns it into the local amount at the
    // header's rate.
    const Scaled forTotal = Scaled(num(h, u"ForeignItemTotal")) - Scaled(num(h, u"Deposit"))
        - Scaled(num(h, u"DiscountAmount")) - Scaled(num(h, u"DiscountAmount2"));
    const bool credit = policy.sign > 0;
    taApJnl.field(u"JnlDate").setValue(h.field(u"InvoiceDate").value());
    taApJnl.field(u"VendorCode").setValue(h.field(u"VendorCode").value());
    taApJnl.field(credit ? u"ForTotalCr" : u"ForTotalDr").setFloat(forTotal.toDouble());
    taApJnl.field(credit ? u"TotalCr" : u"TotalDr").setFloat(data::localBalanceMove(forTotal.toDouble(), rate));
    // The opposite side is zeroed so that a row only ever holds the side its sign chose.
    taApJnl.field(credit ? u"ForTotalDr" : u"ForTotalCr").setFloat(0);
    taApJnl.field(credit ? u"TotalDr" : u"TotalCr").setFloat(0);
    taApJnl.field(u"CurCode").setValue(h.field(u"CurCode").value());
    taApJnl.field(u"CurRate").setFloat(rate);
    taApJnl.field(u"VoucherType").setString(QString::fromLatin1(policy.voucherType));
    taApJnl.field(u"Source").setString(QString::fromLatin1(policy.source));
    taApJnl.post();
}

void TdmMasterData::deletePayablesJournal(db::DataSet& h)
{
    if (taApJnl.findKey({h.field(u"APJnlNo").value(), h.field(u"InvoiceNo").value()}))
        taApJnl.remove();
}

void TdmMasterData::postPayablesOpenItem(db::DataSet& h, const PayablesPolicy& policy)
{
    // writeOpenItem also receives whether a vendor was saved by an edit, and the header's
    // journal-number and vendor field names.
    writeOpenItem(taApUnpaid, h, data::purchaseOpenItem(openItemSource(h, policy.sign)),
                  {policy.sign, !OldVendorCode.isEmpty(), u"APJnlNo", u"VendorCode", policy.openItemType});
}

void TdmMasterData::deletePayablesOpenItem(db::DataSet& h)
{
    if (taApUnpaid.findKey({h.field(u"InvoiceNo").value()}))
        taApUnpaid.remove();
}

// The move is the header's Balance in local money at its rate, signed by the policy.
void TdmMasterData::postVendorBalance(db::DataSet& h, int sign)
{
    const QString code = h.field(u"VendorCode").asString();
    auto s = [sign](Scaled v) { return sign < 0 ? -v : v; };
    const Scaled move(data::localBalanceMove(num(h, u"Balance"), num(h, u"CurRate")));
    // If the vendor stays the same and the balance goes from 500 to 800, the vendor gets +300. If
    // the vendor changes, the old one loses 500 and the new one gains 800.
    if (!OldVendorCode.isEmpty() && OldVendorCode != code) {
        addTo(VendorSearch, OldVendorCode, u"CurrentBal", -s(OldLocalBalance));
        addTo(VendorSearch, code, u"CurrentBal", s(move));
    } else {
        addTo(VendorSearch, code, u"CurrentBal", s(move - OldLocalBalance));
    }
    // The saved amounts are cleared so that a later post without a new edit adds the whole balance
    // instead of taking the old one back twice.
    OldLocalBalance = OldDeposit = Scaled();
}

void TdmMasterData::reverseVendorBalance(db::DataSet& h, int sign)
{
    const Scaled move(data::localBalanceMove(num(h, u"Balance"), num(h, u"CurRate")));
    // This takes back the move that postVendorBalance added. An error is shown when addTo reports
    // false, as long as there is a message port.
    if (!addTo(VendorSearch, h.field(u"VendorCode").asString(), u"CurrentBal", sign < 0 ? move : -move)
        && messages)
        messages->show(MessagePort::Kind::Error, QStringLiteral("NoVendor"));
}

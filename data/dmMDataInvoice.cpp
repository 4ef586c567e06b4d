// Sales invoice handlers of the data module. What the invoice shares with the sales return runs on the
// shared sales rules (dmMDataSales.cpp); here are the invoice's own: its defaults, the local and profit
// figures, tax, the credit-limit question, the customer's last prices, the sales-order shipped quantities
// and the line warnings. Everything goes into the cached datasets of the invoice and reaches the tables
// in the one apply of its header.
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
    // A new invoice has no lines yet, so its line numbering starts again at 1.
    NextItemNo = 1;
    // With no old customer or old balance, the credit check in before-post counts the whole new
    // balance against the customer's limit.
    OldClientCode.clear();
    OldLocalBalance = Scaled();
    OldDeposit = Scaled();
    resetSalesHeader(invoicePolicy);
}

void TdmMasterData::taInvoiceNewRecord(db::DataSet& ds)
{
    // Each header amount that the calc fields and postings read starts at zero on a new invoice.
    for (const char16_t* name : {u"DiscountRate", u"DiscountRate2", u"DiscountAmount", u"DiscountAmount2", u"ARPayment",
                                 u"ForARPayment", u"Deposit", u"Paid", u"LabourCost", u"TransportationFee", u"TaxAmount",
                                 u"TotalCost", u"ForTotalCost"})
        ds.field(name).setFloat(0);
}

void TdmMasterData::taInvoiceBeforeEdit(db::DataSet& ds)
{
    nextItemNoFromLines(Doc::Invoice);
    // The customer as stored; before-post takes the invoice's old amount off the balance only if
    // the customer is still the same.
    OldClientCode = ds.field(u"ClientCode").asString();
    saveHeaderBalance(ds);
    resetSalesHeader(invoicePolicy);
}

void TdmMasterData::taInvoiceClientCodeValidate(db::Field& field, const QVariant& value)
{
    salesClientCodeValidate(invoicePolicy, field, value);
}

void TdmMasterData::taInvoiceClientCodeChange(db::Field&)
{
    salesClientCodeChange(invoicePolicy);
}

void TdmMasterData::taInvoiceCalcFields(db::DataSet& ds)
{
    // The local figures come from the foreign amounts at CurRate, and AmountAfterDiscount must be
    // set before the tax below reads it.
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
    // Tax is recalculated only while taInvoice is being edited, and only after AmountAfterDiscount
    // has been set above.
    if (isEditing(taInvoice))
        CalcInvoiceTax();
}

// The search view's balance, as the header computes it.
void TdmMasterData::taInvoiceSearchCalcFields(db::DataSet& ds)
{
    // Only the four amounts the balance needs are passed, so the search view gets no local or
    // profit figures.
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
    // A re-save skips the credit question and keeps the modified stamp as stored.
    if (ResaveMode)
        return;
    const QString code = ds.field(u"ClientCode").asString();
    // If the customer is not found, there is no credit check and no last trade date, but the
    // header is still stamped.
    if (ClientSearch.findKey({code})) {
        const Scaled move(data::localBalanceMove(num(ds, u"Balance"), num(ds, u"CurRate")));
        // The invoice's old amount is part of this customer's balance only when it was this customer's.
        const Scaled old = OldClientCode == code ? OldLocalBalance : Scaled();
        const Scaled limit(num(ClientSearch, u"CreditLtd"));
        // Example: CurrentBal 800, move 300, old 100 for the same customer, and limit 900 give an
        // excess of 100, so the user is asked.
        const Scaled excess = Scaled(num(ClientSearch, u"CurrentBal")) + move - old - limit;
        // A limit of zero means the customer has no credit limit.
        if (limit != Scaled() && excess > Scaled()) {
            // The message argument is the company currency code followed by the excess, for
            // example the code then "100.00".
            const QString argument = companyCurCode() + money::formatFloat(excess.toDouble(), QString());
            // If no message port is set or the user declines, the Abort cancels the post.
            if (!messages || !messages->ask(MessagePort::Kind::Information, QStringLiteral("OverLtd"), argument))
                throw db::Abort();
        }
        postSalesLastTradeDate(ds);
    }
    stampModified(ds);
}

void TdmMasterData::taInvoiceAfterPost(db::DataSet&)
{
    // The postings go into the cached datasets in this order, and the single apply at the end
    // writes them all together.
    PostInvoiceArJnl();
    if (GLLink)
        PostInvoiceGLJnl();
    PostInvoiceArUnpaid();
    PostInvoiceClientBal();
    ApplyInvoiceUpdates();
}

void TdmMasterData::PostInvoiceArJnl() { postReceivablesJournal(invoicePolicy); }
void TdmMasterData::PostInvoiceArUnpaid() { postReceivablesOpenItem(invoicePolicy); }
void TdmMasterData::PostInvoiceClientBal() { postClientBalance(invoicePolicy); }
void TdmMasterData::ReverseInvoiceClientBal() { reverseClientBalance(invoicePolicy); }
void TdmMasterData::DeleteInvoiceArJnl() { deleteReceivablesJournal(invoicePolicy); }
void TdmMasterData::DeleteInvoiceArUnpaid() { deleteReceivablesOpenItem(invoicePolicy); }

void TdmMasterData::taInvoiceBeforeDelete(db::DataSet&)
{
    // These steps run while the header still holds its journal number and customer, which they use
    // to find their rows; the apply waits for after-delete.
    if (GLLink)
        DeleteInvoiceGLJnl();
    DeleteInvItems();
    ReverseInvoiceClientBal();
    DeleteInvoiceArJnl();
    DeleteInvoiceArUnpaid();
}

void TdmMasterData::taInvoiceAfterDelete(db::DataSet&)
{
    // The deletions queued in before-delete reach the tables in this apply.
    ApplyInvoiceUpdates();
}

void TdmMasterData::taInvoiceBeforeCancel(db::DataSet&)
{
    // This runs before the cancel, while the new header's values are still there.
    deleteLinesOfNewHeader(Doc::Invoice);
}

void TdmMasterData::taInvoiceAfterCancel(db::DataSet&)
{
    // The saved old values are cleared so the next edit or insert does not reuse the cancelled
    // invoice's customer or balance.
    OldLocalBalance = Scaled();
    OldDeposit = Scaled();
    OldClientCode.clear();
    resetSalesHeader(invoicePolicy);
    discardDocument(Doc::Invoice);
}

void TdmMasterData::taInvoiceAfterOpen(db::DataSet& ds)
{
    // When the table opens, the last invoice is shown.
    ds.last();
}

// --- lines ---

void TdmMasterData::taInvItemBeforeInsert(db::DataSet&)
{
    startLine();
}

void TdmMasterData::taInvItemNewRecord(db::DataSet& ds)
{
    // Each line amount and quantity starts at zero, including the shipped quantity and tax.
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
    // An empty code, an unchanged code, or bar-code reading switched off leaves the value as typed
    // with no lookup.
    if (code.isEmpty() || code == OldStockCode || !UseBarCodeReader)
        return;
    // A real stock code takes priority, so a bar code is tried only when no stock code matches.
    if (taStock.locate(QStringLiteral("StockCode"), {code})) {
        FoundByBarCode = false;
        return;
    }
    if (!taStock.locate(QStringLiteral("StockBarCode"), {code}))
        throw std::runtime_error(messageText(messages, "InvaildStockCode").toStdString());
    FoundByBarCode = true;
    db::DataSet& line = field.dataSet();
    // A bar-code match fills in the name and both units from the stock row found.
    line.field(u"InventoryName").setValue(taStock.field(u"EName").value());
    line.field(u"SmallUnit").setValue(taStock.field(u"ESmallUnit").value());
    line.field(u"LargeUnit").setValue(taStock.field(u"ELargeUnit").value());
    // Focus moves to grid column 3 of the line grid.
    if (documentWindow)
        documentWindow->focusLineGridColumn(3);
}

void TdmMasterData::taInvItemCalcFields(db::DataSet&)
{
    salesLineCalcFields(invoicePolicy);
}

void TdmMasterData::taInvItemBeforePost(db::DataSet& ds)
{
    beforeSalesLinePost(invoicePolicy, ds);
}

void TdmMasterData::taInvItemAfterPost(db::DataSet& ds)
{
    afterSalesLinePost(invoicePolicy, ds);
}

// Any document's row: every stock-line posting works on the one stock journal.
bool TdmMasterData::findDocumentStockJnl(const db::DataSet& header, const QVariantList& key)
{
    // Invoice, return, purchase and receipt lines all look up their journal row through
    // invoiceStock_.
    return invoiceStock_.findOwnRow(header, key);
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
    // Anything other than four values means the stock item was not found, so no warning is given.
    if (item.size() != 4)
        return;
    const double onHand = item[0].toDouble(), safety = item[1].toDouble();
    const double minPrice = item[2].toDouble(), maxPrice = item[3].toDouble();
    // Example: on hand 10, quantity 8 and safety 3 give 10 <= 11, so the safety warning shows.
    if (onHand <= num(line, u"Qty") + safety)
        messages->show(MessagePort::Kind::Information, QStringLiteral("LessSaftyQty"));
    // A line typed in large units has a Qty that differs from UnitQty, and its price is turned
    // into a per-unit price before the comparison; for example, UnitPrice 120 over 12 per large
    // unit gives 10.
    const bool large = num(line, u"Qty") != num(line, u"UnitQty");
    const double price = large ? num(line, u"UnitPrice") / data::effectiveQtyPerLargeUnit(num(line, u"QtyPerLargeUnit"))
                               : num(line, u"UnitPrice");
    // A bound of zero is not checked.
    if (minPrice != 0 && minPrice > price)
        messages->show(MessagePort::Kind::Information, QStringLiteral("MinPrice"));
    if (maxPrice != 0 && maxPrice < price)
        messages->show(MessagePort::Kind::Information, QStringLiteral("MaxPrice"));
}

void TdmMasterData::taInvItemBeforeDelete(db::DataSet& ds)
{
    beforeSalesLineDelete(invoicePolicy, ds);
}

void TdmMasterData::taInvItemAfterDelete(db::DataSet&)
{
    // The lines are summed first, and then both header discounts are recalculated.
    SumInvItems();
    CalcInvoiceDiscount();
    CalcInvoiceDiscount2();
}

void TdmMasterData::SumInvItems()
{
    sumSalesLines(invoicePolicy);
}

void TdmMasterData::DeleteInvItems()
{
    deleteAllLines(Doc::Invoice);
}

void TdmMasterData::RecalcInvoiceForeignPrices()
{
    recalcSalesForeignPrices(invoicePolicy);
}

QString TdmMasterData::companyCurCode() const
{
    QString code;
    // Only the first company row is read, and only while the table is open; otherwise the code is
    // empty and the over-limit message shows the bare amount.
    if (taCompany.active())
        const_cast<db::Table&>(taCompany).readRows({}, 1, [&](const db::Bookmark&) {
            code = taCompany.field(u"CurCode").asString();
        });
    return code;
}

double TdmMasterData::perRate(double amount, double rate) const
{
    // A RateError from the division becomes the user's "ZeroRate" message text.
    try {
        return data::divideByRate(amount, rate);
    } catch (const data::RateError&) {
        throw std::runtime_error(messageText(messages, "ZeroRate").toStdString());
    }
}

// The data module's services while a sales document is entered: the unit price and discount proposed for
// a new line from the customer's last price or the item's list price (asking the user through the
// unit-price port), a purchase line's price from the vendor's last price or the item's purchase price,
// the header's two discount amounts with the rates copied into the lines' stock-journal rows, and the
// due date.
#include "data/PriceProposals.h"

#include "data/DateHelpers.h"
#include "data/RuleHelpers.h"
#include "data/dmMData.h"
#include "platform/db/SharedReads.h"

#include <climits>
#include <vector>

using money::Scaled;
using namespace rules;

namespace data {

// With payType "2" on the 20th of a 30-day month, 30 - 20 + 15 = 25 days reach next month's 15th,
// and then the term's days are added; on the 10th, 15 - 10 = 5 days reach this month's 15th.
std::optional<QDate> dueDateFor(const QDate& date, const QString& payType, int days)
{
    if (payType == QLatin1String("1"))
        return date.addDays(days);
    if (payType == QLatin1String("2")) {
        const int d = GetDay(date);
        if (d <= 15)
            return date.addDays(-d + 15 + days);
        return date.addDays(DaysInMonthOfDate(date) - d + 15 + days);
    }
    if (payType == QLatin1String("3"))
        return date.addDays(DaysLeftInMonthOf(date) + days);
    // Any other type, the empty one included, gives no date.
    return std::nullopt;
}

}  // namespace data

void TdmMasterData::GetInvoiceLastPrice()
{
    proposeSalesPrice(invoicePolicy);
}

void TdmMasterData::GetSRLastPrice()
{
    proposeSalesPrice(salesReturnPolicy);
}

void TdmMasterData::proposeSalesPrice(const SalesDocumentPolicy& p)
{
    const db::ReadsShared reads(&dsOndrel);   // the item and the last price, read once each
    db::DataSet& line = salesLines(p);
    db::DataSet& header = salesHeader(p);
    const QString code = line.field(u"InventoryCode").asString();
    const double rate = num(header, u"CurRate");
    // A line whose Qty differs from UnitQty is priced per large unit, so the large-unit fields are
    // read from both tables.
    const bool large = num(line, u"Qty") != num(line, u"UnitQty");
    // The stock table is moved only when it is not already on the item; the code is checked again
    // below, so a failed locate gives a list price of 0 rather than another item's price.
    if (taStock.field(u"StockCode").asString() != code)
        taStock.locate(QStringLiteral("StockCode"), {code});
    db::Field& listField = taStock.field(large ? u"LargeSellPrice" : u"SellPrice");
    const double list = taStock.field(u"StockCode").asString() == code ? listField.asFloat() : 0.0;
    if (!isEditing(line))
        line.edit();
    // Each proposal sets the foreign price from the local one at the header's rate, so the two
    // stay in step.
    auto take = [&](double price) {
        line.field(u"ForUnitPrice").setFloat(perRate(price, rate));
        line.field(u"UnitPrice").setFloat(price);
    };
    // Without a last price for this customer and item, the list price is taken and the discount is
    // left alone.
    if (!taLastPrice.findKey({header.field(u"ClientCode").value(), code})) {
        take(list);
        return;
    }
    db::Field& lastField = taLastPrice.field(large ? u"LargeUnitPrice" : u"UnitPrice");
    const double last = lastField.asFloat();
    const double lastDiscount = num(taLastPrice, u"DiscountRate");
    // There is nothing to ask when the last price matches the list price with no discount.
    if (lastDiscount == 0 && last == list) {
        take(list);
        return;
    }
    // Without a unit-price port, or when the user declines, the list price stands.
    if (!unitPrice || !unitPrice->askTakeLastPrice(lastField, listField)) {
        take(list);
        return;
    }
    take(last);
    line.field(u"ItemDiscount").setFloat(lastDiscount);
    // A last price whose foreign amount comes to 0 gives way to the list price; the discount
    // copied above stays.
    if (num(line, u"ForUnitPrice") == 0)
        take(list);
}

void TdmMasterData::GetPurchaseLastPrice()
{
    proposePurchasePrice(taPurchase, taPurItem);
}

// Unlike the sales proposal, a vendor's last price, once found, is taken without asking the user.
void TdmMasterData::proposePurchasePrice(const db::DataSet& header, db::DataSet& line)
{
    const QString code = line.field(u"InventoryCode").asString();
    const double rate = num(header, u"CurRate");
    const bool large = num(line, u"Qty") != num(line, u"UnitQty");
    // The line's own item, wherever the stock table stands.
    const double list =
        taStock.lookup(QStringLiteral("StockCode"), {code}, large ? QStringLiteral("LargePurPrice") : QStringLiteral("PurPrice"))
            .toDouble();
    if (!isEditing(line))
        line.edit();
    auto take = [&](double price) {
        line.field(u"ForUnitPrice").setFloat(perRate(price, rate));
        line.field(u"UnitPrice").setFloat(price);
    };
    if (!taVLastPrice.findKey({header.field(u"VendorCode").value(), code})) {
        take(list);
        return;
    }
    take(num(taVLastPrice, large ? u"LargeUnitPrice" : u"UnitPrice"));
    line.field(u"ItemDiscount").setFloat(num(taVLastPrice, u"DiscountRate"));
    if (num(line, u"ForUnitPrice") == 0)
        take(list);
}

void TdmMasterData::CalcInvoiceDueDate()
{
    calcSalesDueDate(invoicePolicy);
}

void TdmMasterData::CalcSRDueDate()
{
    calcSalesDueDate(salesReturnPolicy);
}

// With the customer table closed, the pay type stays empty, which setInvoiceDueDate treats as an
// unknown type.
void TdmMasterData::calcSalesDueDate(const SalesDocumentPolicy& p)
{
    db::DataSet& header = salesHeader(p);
    if (!isEditing(header))
        return;
    QString payType;
    if (taClient.active())
        payType = taClient.lookup(QStringLiteral("ClientCode"), {header.field(u"ClientCode").value()},
                                  QStringLiteral("PayType")).toString();
    setInvoiceDueDate(header, payType);
}

void TdmMasterData::setInvoiceDueDate(db::DataSet& header, const QString& payType)
{
    if (!isEditing(header))
        return;
    const QDate date = header.field(u"InvoiceDate").asDate();
    // A term without days still counts from the closing date of the payment type.
    const bool termFound = taTerms.active() && taTerms.locate(QStringLiteral("TermsCode"), {header.field(u"PaymentTerm").value()});
    // Without a found term, the due date becomes the document date; with a term but an unknown pay
    // type, the due date is left as it was.
    if (!termFound) {
        header.field(u"DueDate").setDate(date);
        return;
    }
    if (const std::optional<QDate> due = data::dueDateFor(date, payType, taTerms.field(u"PaymentDays").asInteger()))
        header.field(u"DueDate").setDate(*due);
}

void TdmMasterData::CalcInvoiceDiscount() { calcSalesDiscount(invoicePolicy); }
void TdmMasterData::CalcInvoiceDiscount2() { calcSalesDiscount2(invoicePolicy); }
void TdmMasterData::CalcSRDiscount() { calcSalesDiscount(salesReturnPolicy); }
void TdmMasterData::CalcSRDiscount2() { calcSalesDiscount2(salesReturnPolicy); }
// These two only copy the header's rates into the stock-journal rows, without recomputing the
// discount amounts.
void TdmMasterData::UpdateInvoiceJnlDiscount() { invoiceStock_.copyDiscountRates(taInvItem, taInvoice); }
void TdmMasterData::UpdateSRJnlDiscount() { salesReturnStock_.copyDiscountRates(taSRItem, taSR); }

// Both discount methods do nothing while the header is not being edited, and each ends by copying
// the rates into the lines' stock-journal rows.
void TdmMasterData::calcSalesDiscount(const SalesDocumentPolicy& p)
{
    db::Table& h = salesHeader(p);
    if (!isEditing(h))
        return;
    setIfChanged(h, u"DiscountAmount", data::headerDiscount1(num(h, u"ForeignItemTotal"), num(h, u"DiscountRate")));
    salesStock(p).copyDiscountRates(salesLines(p), h);
}

void TdmMasterData::calcSalesDiscount2(const SalesDocumentPolicy& p)
{
    db::Table& h = salesHeader(p);
    if (!isEditing(h))
        return;
    // The second discount is computed from the stored DiscountAmount, so it sees a change of the
    // first rate only after calcSalesDiscount has run.
    setIfChanged(h, u"DiscountAmount2",
                 data::headerDiscount2(num(h, u"ForeignItemTotal"), num(h, u"DiscountAmount"), num(h, u"DiscountRate2")));
    salesStock(p).copyDiscountRates(salesLines(p), h);
}

// The data module's services while an invoice is entered: the unit price and discount proposed for a
// new line from the customer's last price or the item's list price (asking the user through the
// unit-price port), a purchase line's price from the vendor's last price or the item's purchase price,
// the header's two discount amounts with the rates copied into the lines' stock-journal rows, and the
// due date.
#include "data/PriceProposals.h"

#include "data/DateHelpers.h"
#include "data/RuleHelpers.h"
#include "data/dmMData.h"

#include <climits>
#include <vector>

using money::Scaled;
using namespace rules;

namespace data {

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
    return std::nullopt;
}

}  // namespace data

void TdmMasterData::GetInvoiceLastPrice()
{
    db::DataSet& line = taInvItem;
    const QString code = line.field(u"InventoryCode").asString();
    const double rate = num(taInvoice, u"CurRate");
    const bool large = num(line, u"Qty") != num(line, u"UnitQty");
    if (taStock.field(u"StockCode").asString() != code)
        taStock.locate(QStringLiteral("StockCode"), {code});
    db::Field& listField = taStock.field(large ? u"LargeSellPrice" : u"SellPrice");
    const double list = taStock.field(u"StockCode").asString() == code ? listField.asFloat() : 0.0;
    if (!isEditing(line))
        line.edit();
    auto take = [&](double price) {
        line.field(u"ForUnitPrice").setFloat(perRate(price, rate));
        line.field(u"UnitPrice").setFloat(price);
    };
    if (!taLastPrice.findKey({taInvoice.field(u"ClientCode").value(), code})) {
        take(list);
        return;
    }
    db::Field& lastField = taLastPrice.field(large ? u"LargeUnitPrice" : u"UnitPrice");
    const double last = lastField.asFloat();
    const double lastDiscount = num(taLastPrice, u"DiscountRate");
    if (lastDiscount == 0 && last == list) {
        take(list);
        return;
    }
    if (!unitPrice || !unitPrice->askTakeLastPrice(lastField, listField)) {
        take(list);
        return;
    }
    take(last);
    line.field(u"ItemDiscount").setFloat(lastDiscount);
    if (num(line, u"ForUnitPrice") == 0)
        take(list);
}

void TdmMasterData::GetPurchaseLastPrice()
{
    proposePurchasePrice(taPurchase, taPurItem);
}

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
    if (!isEditing(taInvoice))
        return;
    QString payType;
    if (taClient.active())
        payType = taClient.lookup(QStringLiteral("ClientCode"), {taInvoice.field(u"ClientCode").value()},
                                  QStringLiteral("PayType")).toString();
    setInvoiceDueDate(taInvoice, payType);
}

void TdmMasterData::setInvoiceDueDate(db::DataSet& header, const QString& payType)
{
    if (!isEditing(header))
        return;
    const QDate date = header.field(u"InvoiceDate").asDate();
    // A term without days still counts from the closing date of the payment type.
    const bool termFound = taTerms.active() && taTerms.locate(QStringLiteral("TermsCode"), {header.field(u"PaymentTerm").value()});
    if (!termFound) {
        header.field(u"DueDate").setDate(date);
        return;
    }
    if (const std::optional<QDate> due = data::dueDateFor(date, payType, taTerms.field(u"PaymentDays").asInteger()))
        header.field(u"DueDate").setDate(*due);
}

void TdmMasterData::CalcInvoiceDiscount()
{
    if (!isEditing(taInvoice))
        return;
    setIfChanged(taInvoice, u"DiscountAmount",
                 data::headerDiscount1(num(taInvoice, u"ForeignItemTotal"), num(taInvoice, u"DiscountRate")));
    UpdateInvoiceJnlDiscount();
}

void TdmMasterData::CalcInvoiceDiscount2()
{
    if (!isEditing(taInvoice))
        return;
    setIfChanged(taInvoice, u"DiscountAmount2",
                 data::headerDiscount2(num(taInvoice, u"ForeignItemTotal"), num(taInvoice, u"DiscountAmount"),
                                       num(taInvoice, u"DiscountRate2")));
    UpdateInvoiceJnlDiscount();
}

void TdmMasterData::UpdateInvoiceJnlDiscount()
{
    if (!taInvItem.active() || !taStockJnl.active())
        return;
    const double rate1 = num(taInvoice, u"DiscountRate"), rate2 = num(taInvoice, u"DiscountRate2");
    const QString invoice = taInvoice.field(u"InvoiceNo").asString();
    if (journalRates_ && journalRates_->invoice == invoice && journalRates_->rate1 == rate1
        && journalRates_->rate2 == rate2)
        return;   // every row already has them: each line's row takes the header's rates when written
    std::vector<QVariantList> keys;
    taInvItem.readRows({}, INT_MAX, [&](const db::Bookmark&) {
        if (!taInvItem.field(u"InventoryCode").asString().isEmpty())
            keys.push_back({taInvItem.field(u"InvoiceNo").value(), taInvItem.field(u"ItemNo").value(),
                            QStringLiteral("Invoice")});
    });
    for (const QVariantList& key : keys) {
        if (!findDocumentStockJnl(taInvoice, key))
            continue;
        if (num(taStockJnl, u"TotalDisRate1") == rate1 && num(taStockJnl, u"TotalDisRate2") == rate2)
            continue;   // already so: no edit to log
        taStockJnl.edit();
        taStockJnl.field(u"TotalDisRate1").setFloat(rate1);
        taStockJnl.field(u"TotalDisRate2").setFloat(rate2);
        taStockJnl.post();
    }
    journalRates_ = JournalRates{invoice, rate1, rate2};
}

// The events every cached document shares: binding the handlers, line numbers through quItemNo, the new
// header's lines deleted before its cancel, and the saved line values with their lifetimes.
#include "data/dmMData.h"
#include "data/dmMDataInternal.h"

#include "data/InvoiceCalc.h"
#include "data/RuleHelpers.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

using M = TdmMasterData;
using Doc = TdmMasterData::Document;

namespace {

// A member handler as a dataset event.
db::Handler on(TdmMasterData* module, void (TdmMasterData::*handler)(db::DataSet&))
{
    // The lambda keeps a raw module pointer, so it must not outlive the module. It calls the
    // member handler with the dataset that raised the event.
    return [module, handler](db::DataSet& ds) { (module->*handler)(ds); };
}

}  // namespace

// Must run after declareCatalogue, because the validators below are attached to fields found by
// name. Header post and delete events go through guarded and repairing, keyed by document, while
// line events are bound directly.
void TdmMasterData::bindDocumentEvents()
{
    // Generic lambda, so every handler of the form void (TdmMasterData::*)(db::DataSet&) binds the
    // same way.
    auto bind = [this](auto handler) { return on(this, handler); };

    taInvoice.beforeInsert = bind(&M::taInvoiceBeforeInsert);
    taInvoice.onNewRecord = bind(&M::taInvoiceNewRecord);
    taInvoice.beforeEdit = bind(&M::taInvoiceBeforeEdit);
    taInvoice.onCalcFields = bind(&M::taInvoiceCalcFields);
    taInvoice.beforePost = guarded(Doc::Invoice, bind(&M::taInvoiceBeforePost));
    taInvoice.afterPost = repairing(Doc::Invoice, bind(&M::taInvoiceAfterPost));
    taInvoice.beforeDelete = guarded(Doc::Invoice, bind(&M::taInvoiceBeforeDelete));
    taInvoice.afterDelete = repairing(Doc::Invoice, bind(&M::taInvoiceAfterDelete));
    taInvoice.beforeCancel = bind(&M::taInvoiceBeforeCancel);
    taInvoice.afterCancel = bind(&M::taInvoiceAfterCancel);
    taInvoice.afterOpen = bind(&M::taInvoiceAfterOpen);
    taInvItem.beforeInsert = bind(&M::taInvItemBeforeInsert);
    taInvItem.onNewRecord = bind(&M::taInvItemNewRecord);
    taInvItem.beforeEdit = bind(&M::taInvItemBeforeEdit);
    taInvItem.onCalcFields = bind(&M::taInvItemCalcFields);
    taInvItem.beforePost = bind(&M::taInvItemBeforePost);
    taInvItem.afterPost = bind(&M::taInvItemAfterPost);
    taInvItem.beforeDelete = bind(&M::taInvItemBeforeDelete);
    taInvItem.afterDelete = bind(&M::taInvItemAfterDelete);
    taInvoiceSearch.onCalcFields = bind(&M::taInvoiceSearchCalcFields);
    taInvoice.field(u"ClientCode").onValidate = [this](db::Field& f, const QVariant& v) { taInvoiceClientCodeValidate(f, v); };
    taInvoice.field(u"ClientCode").onChange = [this](db::Field& f) { taInvoiceClientCodeChange(f); };
    taInvItem.field(u"InventoryCode").onValidate = [this](db::Field& f, const QVariant& v) { taInvItemInventoryCodeValidate(f, v); };

    taSR.beforeInsert = bind(&M::taSRBeforeInsert);
    taSR.onNewRecord = bind(&M::taSRNewRecord);
    taSR.beforeEdit = bind(&M::taSRBeforeEdit);
    taSR.onCalcFields = bind(&M::taSRCalcFields);
    taSR.beforePost = guarded(Doc::SR, bind(&M::taSRBeforePost));
    taSR.afterPost = repairing(Doc::SR, bind(&M::taSRAfterPost));
    taSR.beforeDelete = guarded(Doc::SR, bind(&M::taSRBeforeDelete));
    taSR.afterDelete = repairing(Doc::SR, bind(&M::taSRAfterDelete));
    taSR.beforeCancel = bind(&M::taSRBeforeCancel);
    taSR.afterCancel = bind(&M::taSRAfterCancel);
    taSR.afterOpen = bind(&M::taSRAfterOpen);
    taSRItem.beforeInsert = bind(&M::taSRItemBeforeInsert);
    taSRItem.onNewRecord = bind(&M::taSRItemNewRecord);
    taSRItem.beforeEdit = bind(&M::taSRItemBeforeEdit);
    taSRItem.onCalcFields = bind(&M::taSRItemCalcFields);
    taSRItem.beforePost = bind(&M::taSRItemBeforePost);
    taSRItem.afterPost = bind(&M::taSRItemAfterPost);
    taSRItem.beforeDelete = bind(&M::taSRItemBeforeDelete);
    taSRItem.afterDelete = bind(&M::taSRItemAfterDelete);
    taSrSearch.onCalcFields = bind(&M::taSrSearchCalcFields);
    taSR.field(u"ClientCode").onValidate = [this](db::Field& f, const QVariant& v) { taSRClientCodeValidate(f, v); };
    taSR.field(u"ClientCode").onChange = [this](db::Field& f) { taSRClientCodeChange(f); };
    // Sales return lines share the invoice lines' inventory-code validator.
    taSRItem.field(u"InventoryCode").onValidate = [this](db::Field& f, const QVariant& v) { taInvItemInventoryCodeValidate(f, v); };

    taDN.beforeInsert = bind(&M::taDNBeforeInsert);
    taDN.beforeEdit = bind(&M::taDNBeforeEdit);
    taDN.afterEdit = bind(&M::taDNAfterEdit);
    taDN.beforePost = guarded(Doc::DN, bind(&M::taDNBeforePost));
    // A delivery note runs the same handler after post as after delete, which is
    // applyDocument(Doc::DN).
    taDN.afterPost = repairing(Doc::DN, bind(&M::taDNAfterDelete));
    taDN.beforeDelete = guarded(Doc::DN, bind(&M::taDNBeforeDelete));
    taDN.afterDelete = repairing(Doc::DN, bind(&M::taDNAfterDelete));
    taDN.beforeCancel = bind(&M::taDNBeforeCancel);
    taDN.afterCancel = bind(&M::taDNAfterCancel);
    taDN.afterOpen = bind(&M::taDNAfterOpen);
    taDNItem.beforePost = bind(&M::taDNItemBeforePost);
    taDNItem.afterPost = bind(&M::taDNItemAfterPost);
    taDNItem.afterDelete = bind(&M::taDNItemAfterDelete);

    taPurchase.beforeInsert = bind(&M::taPurchaseBeforeInsert);
    taPurchase.onNewRecord = bind(&M::taPurchaseNewRecord);
    taPurchase.beforeEdit = bind(&M::taPurchaseBeforeEdit);
    taPurchase.onCalcFields = bind(&M::taPurchaseCalcFields);
    taPurchase.beforePost = guarded(Doc::Purchase, bind(&M::taPurchaseBeforePost));
    taPurchase.afterPost = repairing(Doc::Purchase, bind(&M::taPurchaseAfterPost));
    taPurchase.beforeDelete = guarded(Doc::Purchase, bind(&M::taPurchaseBeforeDelete));
    taPurchase.afterDelete = repairing(Doc::Purchase, bind(&M::taPurchaseAfterDelete));
    taPurchase.beforeCancel = bind(&M::taPurchaseBeforeCancel);
    taPurchase.afterCancel = bind(&M::taPurchaseAfterCancel);
    taPurchase.afterOpen = bind(&M::taPurchaseAfterOpen);
    taPurItem.beforeInsert = bind(&M::taPurItemBeforeInsert);
    taPurItem.onNewRecord = bind(&M::taPurItemNewRecord);
    taPurItem.beforeEdit = bind(&M::taPurItemBeforeEdit);
    taPurItem.onCalcFields = bind(&M::taPurItemCalcFields);
    taPurItem.beforePost = bind(&M::taPurItemBeforePost);
    taPurItem.afterPost = bind(&M::taPurItemAfterPost);
    taPurItem.beforeDelete = bind(&M::taPurItemBeforeDelete);
    taPurItem.afterDelete = bind(&M::taPurItemAfterDelete);
    taPurSearch.onCalcFields = bind(&M::taPurSearchCalcFields);
    taPurchase.field(u"VendorCode").onValidate = [this](db::Field& f, const QVariant& v) { taPurchaseVendorCodeValidate(f, v); };

    taVR.beforeInsert = bind(&M::taVRBeforeInsert);
    taVR.onNewRecord = bind(&M::taVRNewRecord);
    taVR.beforeEdit = bind(&M::taVRBeforeEdit);
    taVR.onCalcFields = bind(&M::taVRCalcFields);
    taVR.beforePost = guarded(Doc::VR, bind(&M::taVRBeforePost));
    taVR.afterPost = repairing(Doc::VR, bind(&M::taVRAfterPost));
    taVR.beforeDelete = guarded(Doc::VR, bind(&M::taVRBeforeDelete));
    taVR.afterDelete = repairing(Doc::VR, bind(&M::taVRAfterDelete));
    taVR.beforeCancel = bind(&M::taVRBeforeCancel);
    taVR.afterCancel = bind(&M::taVRAfterCancel);
    taVR.afterOpen = bind(&M::taVRAfterOpen);
    taVrItem.beforeInsert = bind(&M::taVrItemBeforeInsert);
    taVrItem.onNewRecord = bind(&M::taVrItemNewRecord);
    taVrItem.beforeEdit = bind(&M::taVrItemBeforeEdit);
    taVrItem.onCalcFields = bind(&M::taVrItemCalcFields);
    taVrItem.beforePost = bind(&M::taVrItemBeforePost);
    taVrItem.afterPost = bind(&M::taVrItemAfterPost);
    taVrItem.beforeDelete = bind(&M::taVrItemBeforeDelete);
    taVrItem.afterDelete = bind(&M::taVrItemAfterDelete);
    taVrSearch.onCalcFields = bind(&M::taVrSearchCalcFields);
    taVR.field(u"VendorCode").onValidate = [this](db::Field& f, const QVariant& v) { taVRVendorCodeValidate(f, v); };

    taGoodsReceipt.beforeInsert = bind(&M::taInvoiceBeforeInsert);
    taGoodsReceipt.beforeEdit = bind(&M::taGoodsReceiptBeforeEdit);
    // An empty body, so the goods receipt's before-post does only what guarded adds for
    // Doc::GoodsReceipt.
    taGoodsReceipt.beforePost = guarded(Doc::GoodsReceipt, [](db::DataSet&) {});
    // As with delivery notes, the after-delete handler also serves after post.
    taGoodsReceipt.afterPost = repairing(Doc::GoodsReceipt, bind(&M::taGoodsReceiptAfterDelete));
    taGoodsReceipt.beforeDelete = guarded(Doc::GoodsReceipt, bind(&M::taGoodsReceiptBeforeDelete));
    taGoodsReceipt.afterDelete = repairing(Doc::GoodsReceipt, bind(&M::taGoodsReceiptAfterDelete));
    taGoodsReceipt.beforeCancel = bind(&M::taGoodsReceiptBeforeCancel);
    taGoodsReceipt.afterCancel = bind(&M::taGoodsReceiptAfterCancel);
    taGoodsReceipt.afterOpen = bind(&M::taGoodsReceiptAfterOpen);
    taGRItem.beforeInsert = bind(&M::taGRItemBeforeInsert);
    taGRItem.onNewRecord = bind(&M::taGRItemNewRecord);
    taGRItem.beforeEdit = bind(&M::taGRItemBeforeEdit);
    taGRItem.onCalcFields = bind(&M::taGRItemCalcFields);
    taGRItem.beforePost = bind(&M::taGRItemBeforePost);
    taGRItem.afterPost = bind(&M::taGRItemAfterPost);
    taGRItem.beforeDelete = bind(&M::taGRItemBeforeDelete);

    taArPay.beforeInsert = bind(&M::taArPayBeforeInsert);
    taArPay.onNewRecord = bind(&M::taArPayNewRecord);
    taArPay.beforeEdit = bind(&M::taArPayBeforeEdit);
    taArPay.beforePost = guarded(Doc::ArPay, bind(&M::taArPayBeforePost));
    taArPay.afterPost = repairing(Doc::ArPay, bind(&M::taArPayAfterPost));
    taArPay.beforeDelete = guarded(Doc::ArPay, bind(&M::taArPayBeforeDelete));
    taArPay.afterDelete = repairing(Doc::ArPay, bind(&M::taArPayAfterDelete));
    taArPay.afterCancel = bind(&M::taArPayAfterCancel);
    taARPayItem.onNewRecord = bind(&M::taARPayItemNewRecord);
    taARPayItem.beforeEdit = bind(&M::taARPayItemBeforeEdit);
    taARPayItem.beforePost = bind(&M::taARPayItemBeforePost);
    taARPayItem.afterPost = bind(&M::taARPayItemAfterPost);
    taARPayItem.beforeDelete = bind(&M::taARPayItemBeforeDelete);
    taARPayItem.afterDelete = bind(&M::taARPayItemAfterDelete);
    // Both payment line tables share one cancel handler.
    taARPayItem.afterCancel = bind(&M::paymentLineAfterCancel);

    taApPay.beforeInsert = bind(&M::taApPayBeforeInsert);
    taApPay.onNewRecord = bind(&M::taApPayNewRecord);
    taApPay.beforeEdit = bind(&M::taApPayBeforeEdit);
    taApPay.beforePost = guarded(Doc::ApPay, bind(&M::taApPayBeforePost));
    taApPay.afterPost = repairing(Doc::ApPay, bind(&M::taApPayAfterPost));
    taApPay.beforeDelete = guarded(Doc::ApPay, bind(&M::taApPayBeforeDelete));
    taApPay.afterDelete = repairing(Doc::ApPay, bind(&M::taApPayAfterDelete));
    taApPay.afterCancel = bind(&M::taApPayAfterCancel);
    taApPayItem.onNewRecord = bind(&M::taApPayItemNewRecord);
    taApPayItem.beforeEdit = bind(&M::taApPayItemBeforeEdit);
    taApPayItem.beforePost = bind(&M::taApPayItemBeforePost);
    taApPayItem.afterPost = bind(&M::taApPayItemAfterPost);
    taApPayItem.beforeDelete = bind(&M::taApPayItemBeforeDelete);
    taApPayItem.afterDelete = bind(&M::taApPayItemAfterDelete);
    taApPayItem.afterCancel = bind(&M::paymentLineAfterCancel);
    taUnpayInv.onCalcFields = bind(&M::taUnpayInvCalcFields);
    // Both unpaid queries share one calculated-fields handler.
    taUnPayApInv.onCalcFields = bind(&M::taUnpayInvCalcFields);

    taArUnpaid.onNewRecord = bind(&M::taArUnpaidNewRecord);
    taArJnl.onNewRecord = bind(&M::taArJnlNewRecord);
    taApUnpaid.onNewRecord = bind(&M::taApUnpaidNewRecord);
    taApJnl.onNewRecord = bind(&M::taApJnlNewRecord);

    taClientOpening.onNewRecord = bind(&M::taClientOpeningNewRecord);
    taClientOpening.beforeEdit = bind(&M::taClientOpeningBeforeEdit);
    taClientOpening.beforePost = bind(&M::taClientOpeningBeforePost);
    taClientOpening.afterPost = bind(&M::taClientOpeningAfterPost);
    taClientOpening.beforeDelete = bind(&M::taClientOpeningBeforeDelete);
    taClientOpening.onCalcFields = bind(&M::taClientOpeningCalcFields);
    // The opening open-item tables start new rows exactly as the regular open-item tables do.
    taClientOpeningUnpaid.onNewRecord = bind(&M::taArUnpaidNewRecord);
    taVendorOpening.onNewRecord = bind(&M::taVendorOpeningNewRecord);
    taVendorOpening.beforeEdit = bind(&M::taVendorOpeningBeforeEdit);
    taVendorOpening.beforePost = bind(&M::taVendorOpeningBeforePost);
    taVendorOpening.afterPost = bind(&M::taVendorOpeningAfterPost);
    taVendorOpening.beforeDelete = bind(&M::taVendorOpeningBeforeDelete);
    taVendorOpening.onCalcFields = bind(&M::taVendorOpeningCalcFields);
    taVendorOpeningUnpaid.onNewRecord = bind(&M::taApUnpaidNewRecord);

    taStockJnl.onNewRecord = bind(&M::taStockJnlNewRecord);

    taStockAdjustment.beforeInsert = bind(&M::taStockAdjustmentBeforeInsert);
    taStockAdjustment.beforeEdit = bind(&M::taStockAdjustmentBeforeEdit);
    taStockAdjustment.beforePost = guarded(Doc::StockAdjustment, bind(&M::taStockAdjustmentBeforePost));
    taStockAdjustment.afterPost = repairing(Doc::StockAdjustment, bind(&M::taStockAdjustmentAfterPost));
    taStockAdjustment.beforeDelete = guarded(Doc::StockAdjustment, bind(&M::taStockAdjustmentBeforeDelete));
    taStockAdjustment.afterDelete = repairing(Doc::StockAdjustment, bind(&M::taStockAdjustmentAfterDelete));
    taStockAdjustment.afterCancel = bind(&M::taStockAdjustmentAfterCancel);

    bindLedgerEvents();
    // A line beyond the fixed-point range is refused before its rules run (a delivery note's quantities
    // are summed as they are).
    for (Document document :
         {Doc::Invoice, Doc::SR, Doc::Purchase, Doc::VR, Doc::GoodsReceipt, Doc::ArPay, Doc::ApPay}) {
        // This wrapping must come after every beforePost assignment above. A later assignment
        // would replace the wrapper and drop the range check.
        db::Table& lines = linesOf(document);
        // The existing handler is moved into the wrapper, so it runs only after the line passes
        // lineInRange. When the check fails, the exception is thrown before that handler is
        // reached.
        lines.beforePost = [this, document, handler = std::move(lines.beforePost)](db::DataSet& line) {
            if (!lineInRange(document, line))
                throw std::runtime_error(rules::messageText(messages, "LineOutOfRange").toStdString());
            // Guards against an empty handler, in case a document's lines never received one.
            if (handler)
                handler(line);
        };
    }
    // Unlike the range check, this also covers delivery notes, so all eight documents' lines are
    // guarded.
    for (Document document : {Doc::Invoice, Doc::SR, Doc::DN, Doc::Purchase, Doc::VR, Doc::GoodsReceipt, Doc::ArPay,
                              Doc::ApPay})
        guardLines(document);
}

// Payment lines check only Pay. Goods receipt lines check four quantities, and any one out of
// range fails the line. Sales and purchase lines check their figures together with the header's
// CurRate. Every other document, delivery notes included, passes.
bool TdmMasterData::lineInRange(Document document, const db::DataSet& line) const
{
    using money::Scaled;
    switch (document) {
    case Doc::ArPay:
    case Doc::ApPay:
        return Scaled::fits(rules::num(line, u"Pay"));
    case Doc::GoodsReceipt:
        for (const char16_t* name : {u"LargeQty", u"SmallQty", u"Qty", u"UnitQty"})
            if (!Scaled::fits(rules::num(line, name)))
                return false;
        return true;
    case Doc::Invoice:
    case Doc::SR:
    case Doc::Purchase:
    case Doc::VR:
        // The header is reached through describe(document).header, so the exchange rate is always
        // the current header's.
        return data::salesLineInRange(rules::lineFigures(line),
                                      rules::num(this->*describe(document).header, u"CurRate"));
    default:
        return true;
    }
}

// Builds a query of the form Select Max("ItemNo") from the lines table where the document-number
// field equals the parameter of the same name. The query's data source is the header, which is
// where that parameter is taken from. Highest item 7 gives NextItemNo 8; with no lines, Max is
// null and the result is 1.
void TdmMasterData::nextItemNoFromLines(Document document)
{
    const DocumentDescriptor& shape = describe(document);
    const QString key = QString::fromLatin1(shape.numberField);
    // Closed before its data source and SQL are replaced.
    quItemNo.close();
    quItemNo.setDataSource(&(this->*shape.headerSource));
    quItemNo.sql().clear();
    quItemNo.sql() << QStringLiteral("Select Max(\"ItemNo\") from \"%1\" where \"%2\" = :%2")
                          .arg(QString::fromLatin1(shape.linesTable), key);
    quItemNo.open();
    const db::Field* highest = quItemNo.fields().empty() ? nullptr : quItemNo.fields().front();
    // An empty field list and a null maximum both start numbering at 1.
    NextItemNo = !highest || highest->isNull() ? 1 : static_cast<qint32>(highest->asInteger()) + 1;
    // Closed again so that it does not re-run on every change of the header.
    quItemNo.close();
}

// Starts from the first row and removes until the lines dataset reports empty, so it deletes every
// line the dataset currently shows.
void TdmMasterData::deleteAllLines(Document document)
{
    db::Table& lines = linesOf(document);
    lines.first();
    while (!lines.isEmpty())
        lines.remove();
}

void TdmMasterData::deleteLinesOfNewHeader(Document document)
{
    db::Table& lines = linesOf(document);
    // Acts only when the header is being inserted and its lines are open and non-empty. Cancelling
    // an edit of an existing header leaves its lines alone.
    if (headerOf(document).state() == db::State::Insert && lines.active() && !lines.isEmpty())
        deleteAllLines(document);
}

void TdmMasterData::clearLineSavedValues()
{
    // OldNetUnitCost is reset here but not set by editLine.
    OldQty = OldUnitQty = OldNetUnitCost = money::Scaled();
    OldStockCode.clear();
}

void TdmMasterData::clearPaymentLineSavedValues()
{
    // Empties the payment line's saved invoice number and resets the saved pay amounts.
    OldInvoiceNo.clear();
    OldPay = OldForPay = money::Scaled();
}

// Called when a new line starts: it has no previous values, and its discount starts at zero.
void TdmMasterData::startLine()
{
    clearLineSavedValues();
    CalcItemDiscount = money::Scaled();
}

// Snapshots quantity, unit quantity and item before the edit, so the post can work from the
// difference against the new values.
void TdmMasterData::editLine(db::DataSet& line)
{
    OldQty = money::Scaled(line.field(u"Qty").asFloat());
    OldUnitQty = money::Scaled(line.field(u"UnitQty").asFloat());
    OldStockCode = line.field(u"InventoryCode").asString();
    CalcItemDiscount = money::Scaled();
}

// Only inserted lines are numbered. An edited line keeps its ItemNo, and NextItemNo is advanced by
// the lines' after-post handlers.
void TdmMasterData::numberNewLine(db::DataSet& line)
{
    if (line.state() == db::State::Insert)
        line.field(u"ItemNo").setInteger(NextItemNo);
}

void TdmMasterData::saveHeaderBalance(db::DataSet& header)
{
    // In cents, as the balance is moved at post: a save without changes then moves it by nothing.
    OldLocalBalance = money::Scaled(data::localBalanceMove(rules::num(header, u"Balance"), rules::num(header, u"CurRate")));
    // The deposit is saved in cents without any rate conversion.
    OldDeposit = money::Scaled(rules::num(header, u"Deposit"));
}

// Updates the existing row for this partner and item, or appends one. The key is given partner
// first, then item, matching the "ClientCode;InventoryCode" and "VendorCode;InventoryCode"
// indexes.
void TdmMasterData::postLastPrice(db::DataSet& prices, QStringView partnerField, const QVariant& partner,
                                  db::DataSet& line, db::DataSet& header)
{
    const QVariant item = line.field(u"InventoryCode").value();
    if (prices.findKey({partner, item}))
        prices.edit();
    else
        prices.append();
    prices.field(u"InventoryCode").setValue(item);
    prices.field(partnerField).setValue(partner);
    const double price = rules::num(line, u"UnitPrice");
    // A line whose Qty differs from its UnitQty is taken as sold in large units, so its price goes
    // to LargeUnitPrice instead of UnitPrice.
    const bool large = rules::num(line, u"Qty") != rules::num(line, u"UnitQty");
    prices.field(large ? u"LargeUnitPrice" : u"UnitPrice").setFloat(price);
    const double discount = rules::num(line, u"ItemDiscount");
    // ItemDiscount is a percentage: a price of 50 with a discount of 10 stores 5. A zero discount
    // stores zero.
    prices.field(u"DiscountAmount").setFloat(discount != 0 ? discount * price * 0.01 : 0);
    prices.field(u"DiscountRate").setFloat(discount);
    prices.field(u"InvoiceNo").setValue(header.field(u"InvoiceNo").value());
    prices.field(u"Date").setValue(header.field(u"InvoiceDate").value());
    stampModified(prices);
    prices.post();
}

void TdmMasterData::moveOrderLine(db::DataSet& orders, const QVariant& order, const QVariant& orderItem,
                                  const QString& code, money::Scaled by)
{
    // Lines that do not come from an order leave every order line untouched.
    if (order.toString().isEmpty())
        return;
    // A window that did not open the order lines must not cost them their shipped quantity.
    if (!orders.active())
        orders.open();
    // Nothing moves when the order line is not found, or when it now holds a different item than
    // the line being posted.
    if (!orders.locate(QStringLiteral("OrderNo;ItemNo"), {order, orderItem})
        || orders.field(u"InventoryCode").asString() != code)
        return;
    // Within what was ordered and at least nothing.
    auto shipped = [&] {
        // Clamped to the range from zero up to the ordered quantity, with a negative order treated
        // as zero. With Qty 10 and 8 shipped, +5 gives 10 and -10 gives 0.
        return std::clamp(money::Scaled(rules::num(orders, u"ShipedQty")) + by, money::Scaled(),
                          std::max(money::Scaled(rules::num(orders, u"Qty")), money::Scaled()));
    };
    // When the clamp leaves the shipped quantity as it was, the order line is not edited at all.
    if (shipped() == money::Scaled(rules::num(orders, u"ShipedQty")))
        return;
    // Figured again on the row as the edit reads it: the change log moves the stored quantity by the
    // difference, so one figured on the look-up would take back what another copy shipped meanwhile.
    orders.edit();
    orders.field(u"ShipedQty").setFloat(shipped().toDouble());
    orders.post();
}

double TdmMasterData::companyContainedTax(double itemTotal, double amountAfterDiscount)
{
    // No company open means no contained tax.
    if (!taCompany.active())
        return 0;
    QString type;
    bool beforeDiscount = false, accumulation = false;
    // Reads only the first company row.
    taCompany.readRows({}, 1, [&](const db::Bookmark&) {
        type = taCompany.field(u"TaxType").asString();
        beforeDiscount = taCompany.field(u"TaxIsBeforeDisc").asBoolean();
        accumulation = taCompany.field(u"TaxAccumulation").asBoolean();
    });
    // Only tax type "C" contains tax; any other type, or a closed tax table, gives zero.
    if (type != QLatin1String("C") || !taTax.active())
        return 0;
    std::vector<double> rates;
    taTax.readRows({}, INT_MAX, [&](const db::Bookmark&) { rates.push_back(taTax.field(u"TaxRate").asFloat()); });
    // Every tax row's rate goes into the calculation. The base is the item total when tax comes
    // before discount, and otherwise the amount after discount.
    return data::containedTax(beforeDiscount ? itemTotal : amountAfterDiscount, rates, accumulation);
}

// Master and code-table handlers of the data module: the defaults of new records, the rights checks of
// the code tables, the stamps before their posts, the flush after every direct post, the saved opening
// values of the masters with the stock item's opening-quantity changes, the stock item's calculated
// fields, the new stock-journal row, and the bulk resets of balances and stock on hand.
// Refusals go through the message port; nothing here touches a window.
#include "data/dmMData.h"

#include "data/Rights.h"
#include "platform/db/DatabaseError.h"
#include "platform/lang/Key.h"
#include "platform/money/FormatFloat.h"

#include <cmath>
#include <tuple>

using M = TdmMasterData;

namespace {

// Function numbers of the code tables whose rights the data module checks itself.
constexpr double currencyFid = 24000;
constexpr double paymentFid = 25000;
constexpr double termsFid = 26000;
constexpr double taxFid = 28000;
constexpr double companyFid = 29000;

QString keyName(const lang::Key& key)
{
    return QString::fromLatin1(key.name);
}

// The action goes on when the logged-on user holds the right or is SUPERVISOR; otherwise "NoRight" is
// shown and the action is aborted without a further message.
void requireRight(TdmMasterData& module, Rights::Kind kind, double fid)
{
    // A new Rights object is built over the dsOndrel database on each check, so a check always
    // asks about the user logged on at that moment.
    if (Rights(module.dsOndrel).allows(kind, fid))
        return;
    // With no message port attached, the refusal is silent, but the action is still aborted.
    if (module.messages)
        module.messages->show(MessagePort::Kind::Warning, keyName(LANG_KEY("NoRight")));
    // Thrown from a before-insert, before-edit or before-delete handler, db::Abort stops that
    // dataset action.
    throw db::Abort();
}

// value := value + now - before, in fixed point.
void moveBy(db::Field& value, db::Field& now, money::Scaled before)
{
    // Example: value 20, now 8, before 5 gives 20 + 8 - 5 = 23. The sum is taken in money::Scaled
    // and only then turned back into a double.
    value.setFloat((money::Scaled(value.asFloat()) + money::Scaled(now.asFloat()) - before).toDouble());
}

}  // namespace

// Each assignment replaces whatever handler the event held before, so the order here matters. The
// afterPost loop below sets flushTable on taClient, taVendor and taStock, and the handler table
// then overwrites those three. That is why their own after-post handlers call flushTable
// themselves.
void TdmMasterData::bindMasterEvents()
{
    // Every table in this list stamps its record through stampModified before it posts. taCurrency
    // also refuses a non-positive rate at that point.
    const std::pair<db::Table*, void (M::*)(db::DataSet&)> stamped[] = {
        {&taStock, &M::taStockBeforePost},     {&taClient, &M::taClientBeforePost},
        {&taCShipTo, &M::taCShipToBeforePost}, {&taVendor, &M::taVendorBeforePost},
        {&taStaff, &M::taStaffBeforePost},     {&taCClass, &M::taCClassBeforePost},
        {&taCurrency, &M::taCurrencyBeforePost}, {&taTerms, &M::taTermsBeforePost},
        {&taPayment, &M::taPaymentBeforePost}, {&taSystemNo, &M::taSystemNoBeforePost},
    };
    // The handler is copied into an init-capture, so each closure holds its own member pointer
    // rather than the loop's binding.
    for (auto [table, handler] : stamped)
        table->beforePost = [this, h = handler](db::DataSet& ds) { (this->*h)(ds); };   // clang 14: no binding captures

    // Tables posted directly are flushed after each post; the chart of accounts is cached but flushed too.
    for (db::Table* table : {&taStock, &taClient, &taCShipTo, &taVendor, &taSystemNo, &taCompany, &taCurrency,
                             &taTerms, &taPayment, &taTax, &taStaff, &taCClass, &taACDef, &taPeriod, &taACChart,
                             &taACChartBal, &taUser, &taFunction})
        table->afterPost = &TdmMasterData::flushTable;

    // The helper returns a closure that calls the given member function on this module, so the
    // handler table below can hold plain member pointers.
    auto bind = [this](void (M::*handler)(db::DataSet&)) {
        return [this, handler](db::DataSet& ds) { (this->*handler)(ds); };
    };
    // Each entry names a table, the event slot as a pointer to a member of db::DataSet, and the
    // handler to put in that slot.
    const std::tuple<db::Table*, db::Handler db::DataSet::*, void (M::*)(db::DataSet&)> handlers[] = {
        {&taClient, &db::DataSet::onNewRecord, &M::taClientNewRecord},
        {&taClient, &db::DataSet::beforeEdit, &M::taClientBeforeEdit},
        {&taClient, &db::DataSet::afterPost, &M::taClientAfterPost},
        {&taVendor, &db::DataSet::beforeEdit, &M::taVendorBeforeEdit},
        {&taVendor, &db::DataSet::afterPost, &M::taVendorAfterPost},
        {&taStock, &db::DataSet::onNewRecord, &M::taStockNewRecord},
        {&taStock, &db::DataSet::beforeEdit, &M::taStockBeforeEdit},
        {&taStock, &db::DataSet::afterPost, &M::taStockAfterPost},
        {&taStock, &db::DataSet::onCalcFields, &M::taStockCalcFields},
        {&taCurrency, &db::DataSet::onNewRecord, &M::taCurrencyNewRecord},
        {&taCurrency, &db::DataSet::beforeInsert, &M::taCurrencyBeforeInsert},
        {&taCurrency, &db::DataSet::beforeEdit, &M::taCurrencyBeforeEdit},
        {&taCurrency, &db::DataSet::beforeDelete, &M::taCurrencyBeforeDelete},
        {&taTerms, &db::DataSet::beforeInsert, &M::taTermsBeforeInsert},
        {&taTerms, &db::DataSet::beforeEdit, &M::taTermsBeforeEdit},
        {&taTerms, &db::DataSet::beforeDelete, &M::taTermsBeforeDelete},
        {&taPayment, &db::DataSet::beforeInsert, &M::taPaymentBeforeInsert},
        {&taPayment, &db::DataSet::beforeEdit, &M::taPaymentBeforeEdit},
        {&taPayment, &db::DataSet::beforeDelete, &M::taPaymentBeforeDelete},
        {&taTax, &db::DataSet::beforeInsert, &M::taTaxBeforeInsert},
        {&taTax, &db::DataSet::beforeEdit, &M::taTaxBeforeEdit},
        {&taTax, &db::DataSet::beforeDelete, &M::taTaxBeforeDelete},
        {&taCompany, &db::DataSet::onNewRecord, &M::taCompanyNewRecord},
        {&taCompany, &db::DataSet::beforeEdit, &M::taCompanyBeforeEdit},
        {&taSystemNo, &db::DataSet::onNewRecord, &M::taSystemNoNewRecord},
        {&taStockAdjustment, &db::DataSet::onNewRecord, &M::taStockAdjustmentNewRecord},
    };
    // Writing through table->*event fills the named slot of that table. For taClient, taVendor and
    // taStock this replaces the flushTable set above on afterPost.
    for (auto [table, event, handler] : handlers)
        (table->*event) = bind(handler);

    // A saved opening value belongs to the one record being edited: a new record or a cancelled edit must
    // never leave it for a later post to move a balance or stock by a stale difference.
    taClient.beforeInsert = taClient.afterCancel = [this](db::DataSet&) { OldClientOpeningBal = {}; };
    // The chained assignment gives one lambda to both beforeInsert and afterCancel.
    taVendor.beforeInsert = taVendor.afterCancel = [this](db::DataSet&) { OldVendorOpeningBal = {}; };
    taStock.beforeInsert = taStock.afterCancel = [this](db::DataSet&) {
        // All three saved stock openings are reset together, because each has its own change
        // handler that subtracts it.
        OldOpeningStock = OldSOOpening = OldPOOpening = {};
    };

    // Each opening field is paired with the handler that moves its running quantity.
    const std::pair<const char16_t*, void (M::*)(db::Field&)> openingChanges[] = {
        {u"OpeningStock", &M::taStockOpeningStockChange},
        {u"SOOpening", &M::taStockSOOpeningChange},
        {u"POOpening", &M::taStockPOOpeningChange},
    };
    for (auto [name, handler] : openingChanges)
        taStock.field(name).onChange = [this, h = handler](db::Field& field) { (this->*h)(field); };
    // The client and vendor handlers are defined with the openings, where they move CurrentBal
    // only while the record is inserting or editing.
    taClient.field(u"OpeningBal").onChange = [this](db::Field& field) { taClientOpeningBalChange(field); };
    taVendor.field(u"OpeningBal").onChange = [this](db::Field& field) { taVendorOpeningBalChange(field); };
}

// --- new records ---

void TdmMasterData::taClientNewRecord(db::DataSet& ds)
{
    // A new customer starts active.
    ds.field(u"Active").setBoolean(true);
    // The opening balance first: its change rule moves CurrentBal, which then starts at zero all the same.
    for (const char16_t* zero : {u"OpeningBal", u"CurrentBal", u"CreditLtd", u"DiscountRate"})
        ds.field(zero).setFloat(0);
}

void TdmMasterData::taStockNewRecord(db::DataSet& ds)
{
    for (const char16_t* zero :
         {u"SafetyQty", u"OpeningStock", u"StockOnHand", u"StockOnOrder", u"StockOnPurchase", u"Capacity",
          u"MinPrice", u"MaxPrice", u"SellPrice", u"LargeSellPrice", u"PurPrice", u"LargePurPrice",
          u"AvgeLargePurPrice", u"AvgePurPrice", u"StockOnHandValue"})
        ds.field(zero).setFloat(0);
    // A ratio of 1 makes taStockCalcFields show the quantity in the small unit only.
    ds.field(u"QtyPerLargeUnit").setFloat(1);
}

void TdmMasterData::taCurrencyNewRecord(db::DataSet& ds)
{
    // A rate of 1 lets a new currency pass the positive-rate check in taCurrencyBeforePost without
    // further input.
    ds.field(u"CurRate").setFloat(1);
}

void TdmMasterData::taCompanyNewRecord(db::DataSet& ds)
{
    // Every new company record gets this fixed text in Ver.
    ds.field(u"Ver").setString(QStringLiteral("2.91"));
}

// The static local is built once on first call and returned by reference. Each pair names a
// numbering field of the system-number record and the first number it gets.
const std::vector<std::pair<const char*, const char*>>& TdmMasterData::firstSystemNumbers()
{
    static const std::vector<std::pair<const char*, const char*>> numbers = {
        {"WhouseCode", "WH0001"},       {"InvoiceNo", "I000001"},         {"DNNo", "DN00001"},
        {"OrderNo", "SO00001"},         {"QuotationNo", "Q000001"},       {"InvoiceReturnNo", "SR00001"},
        {"RetailNo", "CM00001"},        {"PurchaseNo", "V000001"},        {"PurchaseReturnNo", "VR00001"},
        {"PurchaseOrderNo", "PO00001"}, {"DebitNoteNo", "DB00001"},       {"CreditNoteNo", "CR00001"},
        {"GLVoucherNo", "GV00001"},     {"ARVoucherNo", "AR00001"},       {"APVoucherNo", "AP00001"},
        {"StockTransferNo", "ST00001"}, {"StockMovementNo", "SM00001"},   {"CashVoucherNo", "CV00001"},
        {"BankVoucherNo", "BV00001"},   {"AssetsVoucherNo", "AS00001"},   {"BOMNo", "BM00001"},
        {"GoodsReceiptNo", "GR00001"},  {"ConsginInvoiceNo", "CN00001"},  {"PackingListNo", "PL00001"},
        {"PayrollVoucherNo", "PR00001"}, {"ProductionOrderNo", "PRD0001"}, {"ShippingInvoiceNo", "SI00001"},
        {"PerformaInvoiceNo", "PI00001"}, {"IncomeVoucherNo", "IV00001"}, {"ExpenseVoucherNo", "EV00001"},
    };
    return numbers;
}

void TdmMasterData::taSystemNoNewRecord(db::DataSet& ds)
{
    // Every numbering field of a new system-number record is set from the table, Latin-1 on both
    // sides.
    for (auto [field, first] : firstSystemNumbers())
        ds.field(QString::fromLatin1(field)).setString(QString::fromLatin1(first));
}

void TdmMasterData::taStockAdjustmentNewRecord(db::DataSet& ds)
{
    // A new stock adjustment starts with all four quantities at zero.
    for (const char16_t* zero : {u"Qty", u"UnitQty", u"LargeQty", u"SmallQty"})
        ds.field(zero).setFloat(0);
}

// --- rights of the code tables ---

void TdmMasterData::taCurrencyBeforeInsert(db::DataSet&)
{
    // Each code table checks New, Edit and Delete against its own function number. Currency,
    // terms, payment and tax use identical checks.
    requireRight(*this, Rights::Kind::New, currencyFid);
}

void TdmMasterData::taCurrencyBeforeEdit(db::DataSet&)
{
    requireRight(*this, Rights::Kind::Edit, currencyFid);
}

void TdmMasterData::taCurrencyBeforeDelete(db::DataSet&)
{
    requireRight(*this, Rights::Kind::Delete, currencyFid);
}

void TdmMasterData::taTermsBeforeInsert(db::DataSet&)
{
    requireRight(*this, Rights::Kind::New, termsFid);
}

void TdmMasterData::taTermsBeforeEdit(db::DataSet&)
{
    requireRight(*this, Rights::Kind::Edit, termsFid);
}

void TdmMasterData::taTermsBeforeDelete(db::DataSet&)
{
    requireRight(*this, Rights::Kind::Delete, termsFid);
}

void TdmMasterData::taPaymentBeforeInsert(db::DataSet&)
{
    requireRight(*this, Rights::Kind::New, paymentFid);
}

void TdmMasterData::taPaymentBeforeEdit(db::DataSet&)
{
    requireRight(*this, Rights::Kind::Edit, paymentFid);
}

void TdmMasterData::taPaymentBeforeDelete(db::DataSet&)
{
    requireRight(*this, Rights::Kind::Delete, paymentFid);
}

void TdmMasterData::taTaxBeforeInsert(db::DataSet&)
{
    requireRight(*this, Rights::Kind::New, taxFid);
}

void TdmMasterData::taTaxBeforeEdit(db::DataSet&)
{
    requireRight(*this, Rights::Kind::Edit, taxFid);
}

void TdmMasterData::taTaxBeforeDelete(db::DataSet& ds)
{
    // The right is checked first, so the confirmation is asked for only when the user may delete.
    // The tax code is passed as the question's argument.
    requireRight(*this, Rights::Kind::Delete, taxFid);
    // Without anyone to ask, nothing is deleted.
    if (!messages || !messages->ask(MessagePort::Kind::Information, keyName(LANG_KEY("DeleteRecord")),
                                    ds.field(u"TaxCode").asString()))
        throw db::Abort();
}

void TdmMasterData::taCompanyBeforeEdit(db::DataSet&)
{
    // While BulkUpdate is set, editing the company record needs no right.
    if (!BulkUpdate)
        requireRight(*this, Rights::Kind::Edit, companyFid);
}

// --- saved opening values ---

void TdmMasterData::taClientBeforeEdit(db::DataSet& ds)
{
    // The value saved here is what the OpeningBal change handler subtracts when it moves
    // CurrentBal.
    OldClientOpeningBal = money::Scaled(ds.field(u"OpeningBal").asFloat());
}

void TdmMasterData::taClientAfterPost(db::DataSet& ds)
{
    // The saved value is cleared after the post, and the flush is done here because this handler
    // took flushTable's place on afterPost.
    OldClientOpeningBal = {};
    flushTable(ds);
}

void TdmMasterData::taVendorBeforeEdit(db::DataSet& ds)
{
    OldVendorOpeningBal = money::Scaled(ds.field(u"OpeningBal").asFloat());
}

void TdmMasterData::taVendorAfterPost(db::DataSet& ds)
{
    OldVendorOpeningBal = {};
    flushTable(ds);
}

void TdmMasterData::taStockBeforeEdit(db::DataSet& ds)
{
    // All three openings are saved before any can change, since each change handler moves its own
    // running quantity by its own saved value.
    OldOpeningStock = money::Scaled(ds.field(u"OpeningStock").asFloat());
    OldSOOpening = money::Scaled(ds.field(u"SOOpening").asFloat());
    OldPOOpening = money::Scaled(ds.field(u"POOpening").asFloat());
}

void TdmMasterData::taStockAfterPost(db::DataSet& ds)
{
    OldOpeningStock = OldSOOpening = OldPOOpening = {};
    flushTable(ds);
}

// Each change moves its running quantity by the difference to the value it replaced; that value is then
// the one saved, so assigning the same opening twice moves nothing the second time.
void TdmMasterData::taStockOpeningStockChange(db::Field& field)
{
    // A change made while the dataset is not editing moves nothing and leaves the saved value as
    // it was.
    if (!field.dataSet().isEditing())
        return;
    // Example: saved 5, StockOnHand 20, new OpeningStock 8 gives StockOnHand 23, and 8 becomes the
    // saved value.
    moveBy(field.dataSet().field(u"StockOnHand"), field, OldOpeningStock);
    OldOpeningStock = money::Scaled(field.asFloat());
}

void TdmMasterData::taStockSOOpeningChange(db::Field& field)
{
    if (!field.dataSet().isEditing())
        return;
    // The same rule as OpeningStock, applied to StockOnOrder through SOOpening.
    moveBy(field.dataSet().field(u"StockOnOrder"), field, OldSOOpening);
    OldSOOpening = money::Scaled(field.asFloat());
}

void TdmMasterData::taStockPOOpeningChange(db::Field& field)
{
    if (!field.dataSet().isEditing())
        return;
    // The same rule again, applied to StockOnPurchase through POOpening.
    moveBy(field.dataSet().field(u"StockOnPurchase"), field, OldPOOpening);
    OldPOOpening = money::Scaled(field.asFloat());
}

// --- calculated fields of the stock item ---

void TdmMasterData::taStockCalcFields(db::DataSet& ds)
{
    const double onHand = ds.field(u"StockOnHand").asFloat();
    const double perLarge = ds.field(u"QtyPerLargeUnit").asFloat();
    // The value is the plain double product of the average purchase price and the quantity on
    // hand, not a fixed-point one.
    ds.field(u"StockBalanceValue").setFloat(ds.field(u"AvgePurPrice").asFloat() * onHand);

    // Numbers are formatted with formatFloat's default options.
    auto number = [](double value) { return money::formatFloat(value, {}); };
    const QString small = ds.field(u"ESmallUnit").asString();
    const QString large = ds.field(u"ELargeUnit").asString();
    QString text = number(onHand) + small;
    // The split into large and small units is made only for a ratio above 0 other than 1.
    // Otherwise the text stays the quantity followed by the small unit.
    if (perLarge > 0 && perLarge != 1) {
        // Example: 25 on hand at 12 per large unit gives a large quantity of trunc(2.08) = 2 and a
        // small quantity of 25 - 24 = 1. The text is then 2, the large unit, 1 and the small unit.
        const double largeQty = std::trunc(onHand / perLarge);
        // The truncation drops any fraction of the small remainder, so 25.5 on hand at 12 still
        // gives 1.
        const double smallQty = std::trunc(onHand - perLarge * largeQty);
        // With fewer than one large unit on hand, for example 5 at 12, the small-unit text is
        // kept. An exact multiple such as 24 shows only the large unit.
        if (largeQty != 0)
            text = smallQty == 0 ? number(largeQty) + large : number(largeQty) + large + number(smallQty) + small;
    }
    ds.field(u"AutoUnitQty").setString(text);
}

// --- stamps and checks before the posts ---

void TdmMasterData::taStockBeforePost(db::DataSet& ds)
{
    stampModified(ds);
}

void TdmMasterData::taClientBeforePost(db::DataSet& ds)
{
    stampModified(ds);
}

void TdmMasterData::taCShipToBeforePost(db::DataSet& ds)
{
    stampModified(ds);
}

void TdmMasterData::taVendorBeforePost(db::DataSet& ds)
{
    stampModified(ds);
}

void TdmMasterData::taStaffBeforePost(db::DataSet& ds)
{
    stampModified(ds);
}

void TdmMasterData::taCClassBeforePost(db::DataSet& ds)
{
    stampModified(ds);
}

void TdmMasterData::taCurrencyBeforePost(db::DataSet& ds)
{
    // The negated comparison also refuses a NaN rate, which would slip past a test of rate <= 0.
    if (!(ds.field(u"CurRate").asFloat() > 0)) {
        if (messages)
            messages->show(MessagePort::Kind::Warning, keyName(LANG_KEY("InvalidCurRate")));
        throw db::Abort();
    }
    // The stamp is made only after the rate has passed.
    stampModified(ds);
}

void TdmMasterData::taTermsBeforePost(db::DataSet& ds)
{
    stampModified(ds);
}

void TdmMasterData::taPaymentBeforePost(db::DataSet& ds)
{
    stampModified(ds);
}

void TdmMasterData::taSystemNoBeforePost(db::DataSet& ds)
{
    stampModified(ds);
}

void TdmMasterData::taStockJnlNewRecord(db::DataSet& ds)
{
    // A new stock-journal row starts with its quantities, prices, discounts and discount rates at
    // zero, and is stamped.
    for (const char* zero : {"LargeQty", "SmallQty", "Qty", "UnitQty", "CostPrice", "ForCostPrice", "UnitPrice",
                             "ForUnitPrice", "ItemDiscount", "ItemDiscountAmount", "TotalDisRate1", "TotalDisRate2"})
        ds.field(QString::fromLatin1(zero)).setFloat(0);
    stampModified(ds);
}

namespace {

// target := source on every row, through the table's own post events; the table is closed at the end.
void copyColumn(db::Table& table, QStringView target, QStringView source)
{
    // The table is opened here whatever its state before, and closed again when the copy ends.
    table.open();
    try {
        for (table.first(); !table.eof(); table.next()) {
            // Editing and posting each row runs the table's beforeEdit, beforePost and afterPost
            // handlers. The saved opening is set and then cleared, the record is stamped, and the
            // table is flushed. Setting the target does not fire the opening-field change
            // handlers.
            table.edit();
            table.field(target).setFloat(table.field(source).asFloat());
            table.post();
        }
    } catch (...) {
        // On any exception the table is closed before rethrowing. Rows already posted keep their
        // new values.
        table.close();
        throw;
    }
    table.close();
}

}  // namespace

void TdmMasterData::ResetClientBalances()
{
    // On every customer, CurrentBal becomes OpeningBal.
    copyColumn(taClient, u"CurrentBal", u"OpeningBal");
}

void TdmMasterData::ResetVendorBalances()
{
    // On every vendor, CurrentBal becomes OpeningBal.
    copyColumn(taVendor, u"CurrentBal", u"OpeningBal");
}

void TdmMasterData::ResetStockOnHand()
{
    // On every stock item, StockOnHand becomes OpeningStock. StockOnOrder and StockOnPurchase are
    // left as they are.
    copyColumn(taStock, u"StockOnHand", u"OpeningStock");
}

// Customer receipt, vendor payment and opening invoice handlers of the data module: line numbers, the saved
// values with their lifetimes, each line's cap and its open item's paid amounts, the payment total, the
// partner's balance, the apply and the discard. Both payment kinds run one set of rules over a side that
// names their datasets and fields. Everything goes into the cached datasets of the payment and reaches the
// tables in the one apply of its header.
#include "data/dmMData.h"

#include "data/PartySide.h"
#include "data/PaymentAllocation.h"
#include "data/RuleHelpers.h"

#include <QScopeGuard>


using Doc = TdmMasterData::Document;
using money::Scaled;
using namespace rules;

// The datasets and fields in which a receipt and a vendor payment differ.
struct TdmMasterData::PaymentSide {
    Document document;
    const data::PartySide& party;   // its open items, code field and search twin (the balances)
    db::Table TdmMasterData::*header;
    db::Table TdmMasterData::*lines;
    const char16_t* total;      // local payment amount of the header
    const char16_t* forTotal;
    const char16_t* source;
    QString TdmMasterDataSavedValues::*oldPartner;
    Scaled TdmMasterDataSavedValues::*oldTotal;
};

const TdmMasterData::PaymentSide& TdmMasterData::paymentSide(Document document)
{
    using M = TdmMasterData;
    static const PaymentSide receipt{Doc::ArPay, data::customerSide, &M::taArPay, &M::taARPayItem, u"TotalCr",
                                     u"ForTotalCr", u"AR", &TdmMasterDataSavedValues::OldClientCode,
                                     &TdmMasterDataSavedValues::OldArPayTotal};
    static const PaymentSide payment{Doc::ApPay, data::vendorSide, &M::taApPay, &M::taApPayItem, u"TotalDr",
                                     u"ForTotalDr", u"AP", &TdmMasterDataSavedValues::OldVendorCode,
                                     &TdmMasterDataSavedValues::OldApPayTotal};
    return document == Doc::ArPay ? receipt : payment;
}

namespace {

void zeroJournalTotals(db::DataSet& ds)
{
    for (const char16_t* total : {u"ForTotalDr", u"ForTotalCr", u"TotalDr", u"TotalCr"})
        ds.field(total).setFloat(0);
}

// A new open item, of a customer or a vendor: nothing owed, paid or discounted yet, in local currency.
void newOpenItem(db::DataSet& ds)
{
    for (const char16_t* name : {u"DiscountRate", u"DiscountAmount", u"DiscountRate2", u"DiscountAmount2", u"ItemTotal",
                                 u"ForeignItemTotal", u"Paid", u"ForPaid", u"Pay"})
        ds.field(name).setFloat(0);
    ds.field(u"CurRate").setFloat(1);
    ds.field(u"JnlCurRate").setFloat(1);
}

// A new receipt or payment: a payment row of its journal, in local currency, with nothing yet.
void newPayment(db::DataSet& ds)
{
    ds.field(u"VoucherType").setString(QStringLiteral("PM"));
    ds.field(u"CurRate").setFloat(1);
    zeroJournalTotals(ds);
}

// The open item of `invoice` takes `pay` and `forPay` more (less when negative); a missing one is skipped.
void movePaid(db::DataSet& openItems, const QString& invoice, Scaled pay, Scaled forPay)
{
    if ((pay == Scaled() && forPay == Scaled()) || invoice.isEmpty() || !openItems.findKey({invoice}))
        return;
    openItems.edit();
    openItems.field(u"Paid").setFloat((Scaled(num(openItems, u"Paid")) + pay).toDouble());
    openItems.field(u"ForPaid").setFloat((Scaled(num(openItems, u"ForPaid")) + forPay).toDouble());
    openItems.post();
}

// Re-reads the open items for other users' changes, keeping the payment's own pending ones.
void refreshOpenItems(db::DataSet& openItems)
{
    if (openItems.state() == db::State::Browse)
        openItems.refresh();
}

}  // namespace

// --- the rules both payment kinds share ---

void TdmMasterData::editPaymentLine(db::DataSet& line)
{
    OldInvoiceNo = line.field(u"InvoiceNo").asString();
    OldPay = Scaled(line.field(u"Pay").asFloat());
    OldForPay = Scaled(line.field(u"ForPay").asFloat());
}

void TdmMasterData::postPaymentBalance(const PaymentSide& side)
{
    db::DataSet& header = this->*side.header;
    if (header.field(u"Source").asString() != QStringView(side.source))
        header.field(u"Source").setString(QString::fromUtf16(side.source));
    header.field(u"BillNo").setValue(header.field(u"JnlNo").value());
    db::DataSet& partners = this->*side.party.search;
    const QString code = header.field(side.party.codeField).asString();
    const QString& oldCode = this->*side.oldPartner;
    const Scaled total(num(header, side.total)), oldTotal = this->*side.oldTotal;
    if (!oldCode.isEmpty() && oldCode != code) {
        addTo(partners, oldCode, u"CurrentBal", oldTotal);
        addTo(partners, code, u"CurrentBal", -total);
    } else {
        addTo(partners, code, u"CurrentBal", oldTotal - total);
    }
}

void TdmMasterData::reversePaymentBalance(const PaymentSide& side)
{
    db::DataSet& header = this->*side.header;
    addTo(this->*side.party.search, header.field(side.party.codeField).asString(), u"CurrentBal", Scaled(num(header, side.total)));
}

void TdmMasterData::deletePaymentLines(const PaymentSide& side)
{
    db::DataSet& header = this->*side.header;
    header.disableControls();
    const auto enable = qScopeGuard([&] { header.enableControls(); });
    deleteAllLines(side.document);
}

void TdmMasterData::beforePaymentLinePost(const PaymentSide& side, db::DataSet& line)
{
    const QString invoice = line.field(u"InvoiceNo").asString();
    if (invoice.isEmpty()) {
        line.cancel();
        return;
    }
    numberNewLine(line);
    // What the item still owes without this line: the payment's other lines are in the open items' view,
    // and this line's own last post is taken back when it stays on the same item.
    db::DataSet& openItems = this->*side.party.openItems;
    refreshOpenItems(openItems);
    Scaled open;
    if (openItems.findKey({invoice})) {
        open = Scaled(num(openItems, u"ItemTotal")) - Scaled(num(openItems, u"Paid"));
        if (OldInvoiceNo == invoice)
            open += OldPay;
    } else {
        open = Scaled(num(line, u"ItemTotal")) - Scaled(num(line, u"Paid"));
    }
    const Scaled pay = data::capPayment(Scaled(num(line, u"Pay")), open);
    setIfChanged(line, u"Pay", pay.toDouble());
    line.field(u"JnlDate").setValue((this->*side.header).field(u"JnlDate").value());
    line.field(u"ForPay").setFloat(perRate(pay.toDouble(), num(line, u"CurRate")));
}

void TdmMasterData::afterPaymentLinePost(const PaymentSide& side, db::DataSet& line)
{
    ++NextItemNo;
    postPaymentLineUnpaid(side, line);
    sumPaymentLines(side);
    clearPaymentLineSavedValues();
}

void TdmMasterData::postPaymentLineUnpaid(const PaymentSide& side, db::DataSet& line)
{
    db::DataSet& openItems = this->*side.party.openItems;
    openItems.disableControls();
    const auto enable = qScopeGuard([&] { openItems.enableControls(); });
    refreshOpenItems(openItems);
    const QString invoice = line.field(u"InvoiceNo").asString();
    const Scaled pay(num(line, u"Pay")), forPay(num(line, u"ForPay"));
    if (!OldInvoiceNo.isEmpty() && OldInvoiceNo != invoice) {
        movePaid(openItems, OldInvoiceNo, -OldPay, -OldForPay);
        movePaid(openItems, invoice, pay, forPay);
    } else {
        movePaid(openItems, invoice, pay - OldPay, forPay - OldForPay);
    }
}

void TdmMasterData::reversePaymentLineUnpaid(const PaymentSide& side, db::DataSet& line)
{
    // A line deleted during its edit takes back what it last posted, not what its edit holds.
    const bool editing = line.state() == db::State::Edit;
    const QString invoice = editing ? OldInvoiceNo : line.field(u"InvoiceNo").asString();
    const Scaled pay = editing ? OldPay : Scaled(num(line, u"Pay"));
    const Scaled forPay = editing ? OldForPay : Scaled(num(line, u"ForPay"));
    db::DataSet& openItems = this->*side.party.openItems;
    openItems.disableControls();
    const auto enable = qScopeGuard([&] { openItems.enableControls(); });
    refreshOpenItems(openItems);
    movePaid(openItems, invoice, -pay, -forPay);
}

void TdmMasterData::sumPaymentLines(const PaymentSide& side)
{
    db::DataSet& header = this->*side.header;
    if (!isEditing(header))
        return;
    db::DataSet& lines = this->*side.lines;
    const db::Field& pay = lines.field(u"Pay");
    const Scaled sum = lineTotals_[side.document].over(lines, 1, [&](std::vector<Scaled>& line) {
        line[0] = Scaled(pay.asFloat());
    })[0];
    setIfChanged(header, side.total, sum.toDouble());
    setIfChanged(header, side.forTotal, sum.toDouble());
}

// --- customer receipt ---

void TdmMasterData::taArPayBeforeInsert(db::DataSet&)
{
    NextItemNo = 1;
}

void TdmMasterData::taArPayNewRecord(db::DataSet& ds)
{
    newPayment(ds);
    OldClientCode.clear();
    OldArPayTotal = Scaled();
}

void TdmMasterData::taArPayBeforeEdit(db::DataSet& ds)
{
    nextItemNoFromLines(Doc::ArPay);
    OldClientCode = ds.field(u"ClientCode").asString();
    OldArPayTotal = Scaled(ds.field(u"TotalCr").asFloat());
}

void TdmMasterData::taArPayBeforePost(db::DataSet&)
{
    postPaymentBalance(paymentSide(Doc::ArPay));
}

void TdmMasterData::taArPayAfterPost(db::DataSet&)
{
    if (GLLink)
        PostArPayGLJnl();
    ApplyArPayUpdates();
    OldClientCode.clear();
    OldArPayTotal = Scaled();
}

void TdmMasterData::taArPayBeforeDelete(db::DataSet&)
{
    if (GLLink)
        DeleteArPayGLJnl();
    reversePaymentBalance(paymentSide(Doc::ArPay));
    DeleteArPayItems();
}

void TdmMasterData::taArPayAfterDelete(db::DataSet&)
{
    ApplyArPayUpdates();
}

void TdmMasterData::taArPayAfterCancel(db::DataSet&)
{
    OldClientCode.clear();
    OldArPayTotal = Scaled();
    discardDocument(Doc::ArPay);
}

void TdmMasterData::taARPayItemNewRecord(db::DataSet&)
{
    clearPaymentLineSavedValues();
}

void TdmMasterData::taARPayItemBeforeEdit(db::DataSet& ds)
{
    editPaymentLine(ds);
}

void TdmMasterData::taARPayItemBeforePost(db::DataSet& ds)
{
    beforePaymentLinePost(paymentSide(Doc::ArPay), ds);
}

void TdmMasterData::taARPayItemAfterPost(db::DataSet& ds)
{
    afterPaymentLinePost(paymentSide(Doc::ArPay), ds);
}

void TdmMasterData::taARPayItemBeforeDelete(db::DataSet& ds)
{
    reversePaymentLineUnpaid(paymentSide(Doc::ArPay), ds);
}

void TdmMasterData::taARPayItemAfterDelete(db::DataSet&)
{
    SumArPayItems();
    clearPaymentLineSavedValues();
}

void TdmMasterData::PostArPayItemUnpaid()
{
    postPaymentLineUnpaid(paymentSide(Doc::ArPay), taARPayItem);
}

void TdmMasterData::ReverseArPayItemUnpaid()
{
    reversePaymentLineUnpaid(paymentSide(Doc::ArPay), taARPayItem);
}

void TdmMasterData::SumArPayItems()
{
    sumPaymentLines(paymentSide(Doc::ArPay));
}

void TdmMasterData::DeleteArPayItems()
{
    deletePaymentLines(paymentSide(Doc::ArPay));
}

// --- vendor payment ---

void TdmMasterData::taApPayBeforeInsert(db::DataSet&)
{
    NextItemNo = 1;
}

void TdmMasterData::taApPayNewRecord(db::DataSet& ds)
{
    newPayment(ds);
    OldVendorCode.clear();
    OldApPayTotal = Scaled();
}

void TdmMasterData::taApPayBeforeEdit(db::DataSet& ds)
{
    nextItemNoFromLines(Doc::ApPay);
    OldVendorCode = ds.field(u"VendorCode").asString();
    OldApPayTotal = Scaled(ds.field(u"TotalDr").asFloat());
}

void TdmMasterData::taApPayBeforePost(db::DataSet&)
{
    postPaymentBalance(paymentSide(Doc::ApPay));
}

void TdmMasterData::taApPayAfterPost(db::DataSet&)
{
    if (GLLink)
        PostApPayGLJnl();
    ApplyApPayUpdates();
    OldVendorCode.clear();
    OldApPayTotal = Scaled();
}

void TdmMasterData::taApPayBeforeDelete(db::DataSet&)
{
    reversePaymentBalance(paymentSide(Doc::ApPay));
    DeleteApPayItems();
    if (GLLink)
        DeleteApPayGLJnl();
}

void TdmMasterData::taApPayAfterDelete(db::DataSet&)
{
    ApplyApPayUpdates();
}

void TdmMasterData::taApPayAfterCancel(db::DataSet&)
{
    OldVendorCode.clear();
    OldApPayTotal = Scaled();
    discardDocument(Doc::ApPay);
}

void TdmMasterData::taApPayItemNewRecord(db::DataSet&)
{
    clearPaymentLineSavedValues();
}

void TdmMasterData::taApPayItemBeforeEdit(db::DataSet& ds)
{
    editPaymentLine(ds);
}

void TdmMasterData::taApPayItemBeforePost(db::DataSet& ds)
{
    beforePaymentLinePost(paymentSide(Doc::ApPay), ds);
}

void TdmMasterData::taApPayItemAfterPost(db::DataSet& ds)
{
    afterPaymentLinePost(paymentSide(Doc::ApPay), ds);
}

void TdmMasterData::taApPayItemBeforeDelete(db::DataSet& ds)
{
    reversePaymentLineUnpaid(paymentSide(Doc::ApPay), ds);
}

void TdmMasterData::taApPayItemAfterDelete(db::DataSet&)
{
    SumApPayItems();
    clearPaymentLineSavedValues();
}

void TdmMasterData::PostApPayItemUnpaid()
{
    postPaymentLineUnpaid(paymentSide(Doc::ApPay), taApPayItem);
}

void TdmMasterData::ReverseApPayItemUnpaid()
{
    reversePaymentLineUnpaid(paymentSide(Doc::ApPay), taApPayItem);
}

void TdmMasterData::SumApPayItems()
{
    sumPaymentLines(paymentSide(Doc::ApPay));
}

void TdmMasterData::DeleteApPayItems()
{
    deletePaymentLines(paymentSide(Doc::ApPay));
}

// A line's edit that ends in cancel, like a delete, leaves no saved values for the next line.
void TdmMasterData::paymentLineAfterCancel(db::DataSet&)
{
    clearPaymentLineSavedValues();
}

// The allocation lists' open amount.
void TdmMasterData::taUnpayInvCalcFields(db::DataSet& ds)
{
    ds.field(u"Balance").setFloat((Scaled(num(ds, u"ItemTotal")) - Scaled(num(ds, u"Paid"))).toDouble());
}

// --- open items and journal rows that the documents write ---

void TdmMasterData::taArUnpaidNewRecord(db::DataSet& ds)
{
    newOpenItem(ds);
}

void TdmMasterData::taArJnlNewRecord(db::DataSet& ds)
{
    zeroJournalTotals(ds);
}

void TdmMasterData::taApUnpaidNewRecord(db::DataSet& ds)
{
    newOpenItem(ds);
}

void TdmMasterData::taApJnlNewRecord(db::DataSet& ds)
{
    zeroJournalTotals(ds);
}

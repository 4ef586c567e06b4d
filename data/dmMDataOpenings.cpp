// Opening invoices of customers and vendors: the new row's defaults and party, each row's open item of type
// "Opening" written, renumbered or deleted with it, and the party's balance following its opening balance.
// The open items go into a change log of their own, not the shared one a receipt may be using, and reach the
// tables when the party window saves its openings. Both parties run one set of rules over a side that names
// their datasets and fields.
#include "data/dmMData.h"

#include "data/OpenItemGuard.h"
#include "data/PartySide.h"
#include "data/RuleHelpers.h"
#include "platform/db/DatabaseError.h"
#include "platform/money/Cents.h"

#include <QDate>

using money::Scaled;
using namespace rules;

struct TdmMasterData::OpeningSide {
    const data::PartySide& party;          // its openings, code field and allocations
    db::Table TdmMasterData::*openItems;   // the openings' own log over the party's open items
    Scaled TdmMasterDataSavedValues::*oldOpeningBal;
};

const TdmMasterData::OpeningSide& TdmMasterData::openingSide(Party party)
{
    using M = TdmMasterData;
    static const OpeningSide client{data::customerSide, &M::taClientOpeningUnpaid,
                                    &TdmMasterDataSavedValues::OldClientOpeningBal};
    static const OpeningSide vendor{data::vendorSide, &M::taVendorOpeningUnpaid,
                                    &TdmMasterDataSavedValues::OldVendorOpeningBal};
    return party == Party::Client ? client : vendor;
}

namespace {

// True when a payment has allocated something to the open item `invoice`: its opening is then fixed.
bool hasAllocations(db::Database& database, const QString& table, const QString& invoice)
{
    db::Query count;
    count.setDatabase(&database);
    count.sql() << QStringLiteral("select count(*) from \"%1\" where \"InvoiceNo\" = :InvoiceNo").arg(table);
    count.setParam(QStringLiteral("InvoiceNo"), invoice);
    count.open();
    return count.fields()[0]->asFloat() > 0;
}

void refuse(MessagePort* messages, const char* key, const QString& argument = {})
{
    if (messages)
        messages->show(MessagePort::Kind::Warning, QString::fromLatin1(key), argument);
    throw db::Abort();
}

}  // namespace

// The openings' own log is theirs alone: opened on first use, and read afresh for the other copies' items.
db::DataSet& TdmMasterData::currentOpenItems(const OpeningSide& side)
{
    db::DataSet& openItems = this->*side.openItems;
    if (!openItems.active())
        openItems.open();
    else if (openItems.state() == db::State::Browse)
        openItems.refresh();
    return openItems;
}

void TdmMasterData::newOpening(const OpeningSide& side, db::DataSet& opening)
{
    OldInvoiceNo.clear();
    if (!masterWindow)
        throw db::DatabaseError(QStringLiteral("Opening invoices are added from the customer or vendor window."));
    opening.field(u"CurCode").setString(companyCurCode());
    opening.field(u"CurRate").setFloat(1);
    opening.field(u"JnlCurRate").setFloat(1);
    for (const char16_t* zero : {u"ItemTotal", u"ForeignItemTotal", u"Paid", u"ForPaid", u"Pay"})
        opening.field(zero).setFloat(0);
    opening.field(side.party.codeField).setString(masterWindow->codeText());
}

// An opening that a payment has allocated to may no longer change.
void TdmMasterData::editOpening(const OpeningSide& side, db::DataSet& opening)
{
    const QString invoice = opening.field(u"InvoiceNo").asString();
    if (hasAllocations(dsOndrel, data::tableOf(side.party.allocationFile), invoice))
        refuse(messages, "NoEdit");
    OldInvoiceNo = invoice;
}

void TdmMasterData::beforeOpeningPost(const OpeningSide& side, db::DataSet& opening)
{
    const QString invoice = opening.field(u"InvoiceNo").asString();
    if (invoice.isEmpty()) {
        opening.cancel();
        throw db::Abort();
    }
    const double rate = num(opening, u"CurRate");
    if (!(rate > 0))
        refuse(messages, "InvalidCurRate");
    // Documents, returns and other openings share the numbering: an opening takes no number that already
    // has an open item other than its own.
    db::DataSet& openItems = currentOpenItems(side);
    const bool ownNumber = opening.state() == db::State::Edit && invoice == OldInvoiceNo;
    const QString party = opening.field(side.party.codeField).asString();
    auto ownOpenItem = [&] {
        return openItems.field(u"Type").asString() == u"Opening" && openItems.field(side.party.codeField).asString() == party;
    };
    if (openItems.findKey({invoice}) && (!ownNumber || !ownOpenItem())) {
        if (messages)
            messages->show(MessagePort::Kind::Information, QStringLiteral("UsedBy"), invoice);
        throw db::Abort();
    }

    opening.field(u"ItemTotal").setFloat(money::cents(num(opening, u"ForeignItemTotal") * rate));
    if (opening.field(u"InvoiceDate").isNull())
        opening.field(u"InvoiceDate").setDate(sys::today());
    if (opening.field(u"DueDate").isNull())
        opening.field(u"DueDate").setValue(opening.field(u"InvoiceDate").value());
    opening.field(u"Paid").setFloat(money::cents(num(opening, u"ForPaid") * rate));
    postOpeningUnpaid(side);
}

void TdmMasterData::postOpeningUnpaid(const OpeningSide& side)
{
    db::DataSet& opening = this->*side.party.openings;
    db::DataSet& openItems = this->*side.openItems;
    const QString invoice = opening.field(u"InvoiceNo").asString();
    if (opening.state() == db::State::Edit && !OldInvoiceNo.isEmpty() && OldInvoiceNo != invoice
        && openItems.findKey({OldInvoiceNo}) && openItems.field(u"Type").asString() == u"Opening")
        openItems.remove();
    if (openItems.findKey({invoice}))
        openItems.edit();
    else
        openItems.append();
    for (const char16_t* name : {u"InvoiceNo", u"InvoiceDate", u"DueDate", u"ForeignItemTotal", u"ItemTotal", u"Paid",
                                 u"ForPaid", u"CurCode", u"CurRate"})
        openItems.field(name).setValue(opening.field(name).value());
    openItems.field(side.party.codeField).setValue(opening.field(side.party.codeField).value());
    openItems.field(u"Type").setString(QStringLiteral("Opening"));
    openItems.post();
}

// Only the opening's own open item goes with it.
void TdmMasterData::deleteOpeningUnpaid(const OpeningSide& side, db::DataSet& opening)
{
    const QString invoice = opening.field(u"InvoiceNo").asString();
    if (hasAllocations(dsOndrel, data::tableOf(side.party.allocationFile), invoice))
        refuse(messages, "NoEdit");
    db::DataSet& openItems = currentOpenItems(side);
    if (openItems.findKey({invoice}) && openItems.field(u"Type").asString() == u"Opening"
        && openItems.field(side.party.codeField).asString() == opening.field(side.party.codeField).asString())
        openItems.remove();
}

// The party's balance moves by the opening balance's change against the value saved; that value is then the
// one saved, so assigning the same opening balance again moves nothing.
void TdmMasterData::openingBalChange(const OpeningSide& side, db::Field& openingBal)
{
    db::DataSet& party = openingBal.dataSet();
    if (party.state() != db::State::Insert && party.state() != db::State::Edit)
        return;
    Scaled& old = this->*side.oldOpeningBal;
    const Scaled now(openingBal.asFloat());
    db::Field& balance = party.field(u"CurrentBal");
    balance.setFloat((Scaled(balance.asFloat()) + now - old).toDouble());
    old = now;
}

std::vector<db::DataSet*> TdmMasterData::openingApplySet(Party party)
{
    const OpeningSide& side = openingSide(party);
    return {&(this->*side.party.openings), &(this->*side.openItems)};
}

void TdmMasterData::CommitOpeningBalances(Party party, const std::function<void()>& withParty)
{
    try {
        applyChecked(openingApplySet(party), std::nullopt, withParty);
    } catch (const data::OpenItemRefusal& refusal) {
        refuseSave(refusal);
    }
}

void TdmMasterData::DiscardOpeningBalances(Party party)
{
    for (db::DataSet* ds : openingApplySet(party))
        if (ds->active())
            ds->cancelUpdates();
}

bool TdmMasterData::openingsPending(Party party)
{
    for (db::DataSet* ds : openingApplySet(party))
        if (ds->active() && ds->updatesPending())
            return true;
    return false;
}

// The rows of one party's openings, pending ones included, read under a filter on the party's code that is
// taken off again (the openings are never filtered otherwise but by the dialog), so the rows may then be
// changed and moved to freely.
std::vector<db::Bookmark> TdmMasterData::openingsOf(const OpeningSide& side, const QString& code)
{
    db::DataSet& openings = this->*side.party.openings;
    if (!openings.active())
        openings.open();
    struct Unfiltered {
        db::DataSet& ds;
        ~Unfiltered()
        {
            try {
                ds.setFiltered(false);
                ds.clearFilter();
            } catch (...) {
            }
            ds.enableControls();
        }
    };
    openings.disableControls();
    Unfiltered unfiltered{openings};
    openings.setFilterConditions({{QString::fromUtf16(side.party.codeField), db::FieldCompare::Equal, code}});
    openings.setFiltered(true);
    std::vector<db::Bookmark> rows;
    for (openings.first(); !openings.eof(); openings.next())
        rows.push_back(openings.bookmark());
    return rows;
}

Scaled TdmMasterData::openingBalanceOf(Party party, const QString& code)
{
    const OpeningSide& side = openingSide(party);
    db::DataSet& openings = this->*side.party.openings;
    Scaled sum;
    for (const db::Bookmark& row : openingsOf(side, code)) {
        openings.gotoBookmark(row);
        sum = sum + Scaled(num(openings, u"ItemTotal")) - Scaled(num(openings, u"Paid"));
    }
    return sum;
}

// Only rows still waiting in the logs move: stored ones under the old code are another party's (another copy
// may have filed a party under the code this one had).
void TdmMasterData::movePendingOpenings(Party party, const QString& from, const QString& to)
{
    if (from == to || !openingsPending(party))
        return;
    const OpeningSide& side = openingSide(party);
    db::DataSet& openings = this->*side.party.openings;
    for (const db::Bookmark& row : openingsOf(side, from)) {
        if (row.id >= 0)
            continue;
        openings.gotoBookmark(row);
        // Its open item first, so that the opening's post finds its own item under the new code.
        db::DataSet& openItems = currentOpenItems(side);
        if (openItems.findKey({openings.field(u"InvoiceNo").asString()}) && openItems.bookmark().id < 0
            && openItems.field(u"Type").asString() == u"Opening" && openItems.field(side.party.codeField).asString() == from) {
            openItems.edit();
            openItems.field(side.party.codeField).setString(to);
            openItems.post();
        }
        openings.edit();
        openings.field(side.party.codeField).setString(to);
        openings.post();
    }
}

void TdmMasterData::deletePartyOpenings(Party party, const QString& code)
{
    const OpeningSide& side = openingSide(party);
    db::DataSet& openings = this->*side.party.openings;
    const std::vector<db::Bookmark> rows = openingsOf(side, code);
    for (const db::Bookmark& row : rows) {
        openings.gotoBookmark(row);
        if (hasAllocations(dsOndrel, data::tableOf(side.party.allocationFile), openings.field(u"InvoiceNo").asString()))
            refuse(messages, "NoEdit");
    }
    for (const db::Bookmark& row : rows) {
        openings.gotoBookmark(row);
        openings.remove();
    }
}

// The amount stays what it was worth: its local value at the old rate, in the new currency.
void TdmMasterData::openingCurrencyChosen(Party party)
{
    db::DataSet& opening = this->*data::sideOf(party).openings;
    if (!isEditing(opening))
        return;
    const QVariant rate = taCurrency.lookup(QStringLiteral("CurCode"), {opening.field(u"CurCode").asString()},
                                            QStringLiteral("CurRate"));
    if (rate.isNull())
        return;
    const double before = num(opening, u"CurRate");
    const double now = rate.toDouble();
    opening.field(u"CurRate").setFloat(now);
    const double foreign = num(opening, u"ForeignItemTotal");
    if (foreign != 0 && before > 0 && now > 0)
        opening.field(u"ForeignItemTotal").setFloat(money::cents(foreign * before) / now);
}

// --- the customer's and the vendor's events ---

void TdmMasterData::taClientOpeningNewRecord(db::DataSet& ds) { newOpening(openingSide(Party::Client), ds); }
void TdmMasterData::taClientOpeningBeforeEdit(db::DataSet& ds) { editOpening(openingSide(Party::Client), ds); }
void TdmMasterData::taClientOpeningBeforePost(db::DataSet& ds) { beforeOpeningPost(openingSide(Party::Client), ds); }
void TdmMasterData::taClientOpeningAfterPost(db::DataSet&) { OldInvoiceNo.clear(); }
void TdmMasterData::taClientOpeningBeforeDelete(db::DataSet& ds) { deleteOpeningUnpaid(openingSide(Party::Client), ds); }
void TdmMasterData::taClientOpeningBalChange(db::Field& field) { openingBalChange(openingSide(Party::Client), field); }
void TdmMasterData::PostClientOpeningUnpaid() { postOpeningUnpaid(openingSide(Party::Client)); }

void TdmMasterData::taVendorOpeningNewRecord(db::DataSet& ds) { newOpening(openingSide(Party::Vendor), ds); }
void TdmMasterData::taVendorOpeningBeforeEdit(db::DataSet& ds) { editOpening(openingSide(Party::Vendor), ds); }
void TdmMasterData::taVendorOpeningBeforePost(db::DataSet& ds) { beforeOpeningPost(openingSide(Party::Vendor), ds); }
void TdmMasterData::taVendorOpeningAfterPost(db::DataSet&) { OldInvoiceNo.clear(); }
void TdmMasterData::taVendorOpeningBeforeDelete(db::DataSet& ds) { deleteOpeningUnpaid(openingSide(Party::Vendor), ds); }
void TdmMasterData::taVendorOpeningBalChange(db::Field& field) { openingBalChange(openingSide(Party::Vendor), field); }
void TdmMasterData::PostVendorOpeningUnpaid() { postOpeningUnpaid(openingSide(Party::Vendor)); }

// The opening's amount still owed in its own currency; the same rule on both sides.
void TdmMasterData::taClientOpeningCalcFields(db::DataSet& ds)
{
    ds.field(u"Balance").setFloat((Scaled(num(ds, u"ForeignItemTotal")) - Scaled(num(ds, u"ForPaid"))).toDouble());
}

void TdmMasterData::taVendorOpeningCalcFields(db::DataSet& ds)
{
    taClientOpeningCalcFields(ds);
}

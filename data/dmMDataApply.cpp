// How a cached document reaches the tables: one transaction over its apply set at the header's post or
// delete, the discard at its cancel, and the repair after a failed save, which puts the document back as
// it stood before the header's post or delete so that Save can be retried and Cancel still discards it.
#include "data/dmMData.h"
#include "data/dmMDataInternal.h"

#include "data/OpenItemGuard.h"
#include "platform/db/DatabaseError.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>

using M = TdmMasterData;



const TdmMasterData::DocumentShape& TdmMasterData::shapeOf(Document document)
{
    static const DocumentShape shapes[] = {
        // Invoice: the sales-order lines whose shipped quantities its lines move are applied with it.
        {&M::taInvoice, &M::taInvItem, &M::dsInvoice, "InvItem", "InvoiceNo",
         {&M::taInvoice, &M::taInvItem, &M::StockSearch, &M::ClientSearch, &M::taArJnl, &M::taStockJnl,
          &M::taLastPrice, &M::taArUnpaid, &M::taSoItem},
         true},
        {&M::taSR, &M::taSRItem, &M::dsSR, "SrItem", "InvoiceNo",
         {&M::taSR, &M::taSRItem, &M::StockSearch, &M::ClientSearch, &M::taArJnl, &M::taStockJnl, &M::taArUnpaid},
         true},
        {&M::taDN, &M::taDNItem, &M::dsDN, "DNItem", "DNNo", {&M::taDN, &M::taDNItem}, false},
        // Vendor invoice: with the purchase-order lines whose received quantities its lines move.
        {&M::taPurchase, &M::taPurItem, &M::dsPurchase, "PurItem", "InvoiceNo",
         {&M::taPurchase, &M::taPurItem, &M::StockSearch, &M::VendorSearch, &M::taApJnl, &M::taStockJnl,
          &M::taVLastPrice, &M::taApUnpaid, &M::taPOItem},
         true},
        {&M::taVR, &M::taVrItem, &M::dsVR, "VrItem", "InvoiceNo",
         {&M::taVR, &M::taVrItem, &M::StockSearch, &M::VendorSearch, &M::taApJnl, &M::taStockJnl, &M::taApUnpaid},
         true},
        {&M::taGoodsReceipt, &M::taGRItem, &M::dsGoodsReceipt, "GRItem", "GoodsReceiptNo",
         {&M::taGoodsReceipt, &M::taGRItem, &M::StockSearch, &M::taStockJnl}, false},
        {&M::taArPay, &M::taARPayItem, &M::dsArPay, "ArPaid", "JnlNo",
         {&M::taArPay, &M::taARPayItem, &M::ClientSearch, &M::taArUnpaid}, true},
        {&M::taApPay, &M::taApPayItem, &M::dsApPay, "ApPaid", "JnlNo",
         {&M::taApPay, &M::taApPayItem, &M::VendorSearch, &M::taApUnpaid}, true},
        // Stock adjustment: no lines; stock on hand and the journal row move with the adjustment row.
        {&M::taStockAdjustment, nullptr, &M::dsStockAdjustment, nullptr, "JnlNo",
         {&M::StockSearch, &M::taStockJnl, &M::taStockAdjustment}, false},
    };
    return shapes[static_cast<int>(document)];
}

TdmMasterData::~TdmMasterData()
{
    if (dmMasterData == this)
        dmMasterData = nullptr;
}

db::Table& TdmMasterData::headerOf(Document document)
{
    return this->*shapeOf(document).header;
}

db::Table& TdmMasterData::linesOf(Document document)
{
    return this->*shapeOf(document).lines;
}

std::vector<db::DataSet*> TdmMasterData::applySet(Document document) const
{
    const DocumentShape& shape = shapeOf(document);
    std::vector<db::DataSet*> set;
    for (db::Table M::*table : shape.applied)
        set.push_back(const_cast<db::Table*>(&(this->*table)));
    if (shape.generalLedger && GLLink)
        for (const db::Table* ledger : {&taJnl, &taACChart, &taACBal})
            set.push_back(const_cast<db::Table*>(ledger));
    return set;
}

// --- the checkpoint taken when a header's post or delete begins ---



void TdmMasterData::takeCheckpoint(Document document)
{
    auto checkpoint = std::make_unique<Checkpoint>();
    checkpoint->document = document;
    checkpoint->saved = static_cast<const TdmMasterDataSavedValues&>(*this);
    db::Table& header = headerOf(document);
    checkpoint->headerState = header.state();
    if (header.state() != db::State::Insert)
        checkpoint->headerRow = header.bookmark();
    if (header.state() == db::State::Insert || header.state() == db::State::Edit)
        for (db::Field* field : header.fields())
            if (field->isData())
                checkpoint->buffer.emplace_back(field, field->value());
    for (db::DataSet* ds : applySet(document))
        if (!ds->updatesPending())
            checkpoint->emptyLogs.push_back(ds);
    checkpoint_ = std::move(checkpoint);
}

void TdmMasterData::dropCheckpoint()
{
    checkpoint_.reset();
}

namespace {

// Puts a header back into Insert or Edit without running its events: the rules already ran when the
// document was first entered, and their saved values are restored separately.
class SilentHeader {
public:
    explicit SilentHeader(db::DataSet& ds) : ds_(ds)
    {
        for (db::Handler* h : handlers())
            saved_.push_back(std::exchange(*h, {}));
        for (db::Field* f : ds_.fields()) {
            fields_.push_back({std::exchange(f->onValidate, {}), std::exchange(f->onChange, {}), f->readOnly});
            f->readOnly = false;
        }
    }
    ~SilentHeader()
    {
        std::vector<db::Handler*> hs = handlers();
        for (std::size_t i = 0; i < hs.size(); ++i)
            *hs[i] = std::move(saved_[i]);
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            db::Field* f = ds_.fields()[i];
            f->onValidate = std::move(fields_[i].onValidate);
            f->onChange = std::move(fields_[i].onChange);
            f->readOnly = fields_[i].readOnly;
        }
    }

private:
    std::vector<db::Handler*> handlers()
    {
        return {&ds_.beforeInsert, &ds_.afterInsert, &ds_.onNewRecord, &ds_.beforeEdit, &ds_.afterEdit,
                &ds_.beforeScroll, &ds_.afterScroll};
    }
    struct FieldEvents {
        std::function<void(db::Field&, const QVariant&)> onValidate;
        std::function<void(db::Field&)> onChange;
        bool readOnly;
    };
    db::DataSet& ds_;
    std::vector<db::Handler> saved_;
    std::vector<FieldEvents> fields_;
};

}  // namespace

void TdmMasterData::restoreCheckpoint(Document document)
{
    std::unique_ptr<Checkpoint> checkpoint = std::move(checkpoint_);
    if (!checkpoint || checkpoint->document != document)
        return;
    db::Table& header = headerOf(document);
    // A refused post: the header never left its state and its own log was not touched.
    const bool refused = header.state() == checkpoint->headerState && header.state() != db::State::Browse;
    // What the post or delete put into the logs goes; what the lines had put there before stays.
    for (db::DataSet* ds : checkpoint->emptyLogs) {
        if (ds == &header && refused)
            continue;
        if (ds->state() == db::State::Edit || ds->state() == db::State::Insert)
            ds->cancel();   // a rule stopped half-way through a record
        ds->cancelUpdates();
    }
    static_cast<TdmMasterDataSavedValues&>(*this) = checkpoint->saved;
    if (refused)
        return;
    SilentHeader silent(header);
    if (checkpoint->headerState == db::State::Insert)
        header.append();
    else if (header.bookmarkValid(checkpoint->headerRow))
        header.gotoBookmark(checkpoint->headerRow);
    if (checkpoint->headerState == db::State::Edit)
        header.edit();
    for (const auto& [field, value] : checkpoint->buffer)
        if (field->value() != value)
            value.isNull() ? field->clear() : field->setValue(value);
}

db::Handler TdmMasterData::guarded(Document document, db::Handler handler)
{
    return [this, document, handler = std::move(handler)](db::DataSet& ds) {
        takeCheckpoint(document);
        try {
            handler(ds);
        } catch (...) {
            // A refused or failed post or delete leaves nothing of its own work pending.
            repairAfterFailure(document);
            throw;
        }
    };
}

db::Handler TdmMasterData::repairing(Document document, db::Handler handler)
{
    return [this, document, handler = std::move(handler)](db::DataSet& ds) {
        try {
            handler(ds);
        } catch (const data::OpenItemRefusal& refusal) {
            repairAfterFailure(document);
            refuseSave(refusal);
        } catch (...) {
            repairAfterFailure(document);
            throw;
        }
    };
}

void TdmMasterData::refuseSave(const data::OpenItemRefusal& refusal)
{
    if (messages)
        messages->show(MessagePort::Kind::Warning, refusal.key, refusal.argument);
    throw db::Abort();
}

void TdmMasterData::repairAfterFailure(Document document)
{
    try {
        restoreCheckpoint(document);
    } catch (...) {
        // The document cannot be put back: discard it rather than let its changes leak into the next.
        discardDocument(document);
    }
}

void TdmMasterData::applyChecked(const std::vector<db::DataSet*>& set, std::optional<Document> payment,
                                 const std::function<void()>& write)
{
    // Each side's open items as the apply set writes them, and the allocations that may name them.
    std::vector<data::OpenItemGuard::Items> items;
    for (db::DataSet* ds : set)
        for (const auto& [openItems, party, allocations] :
             {std::tuple{&taArUnpaid, "ClientCode", &taARPayItem}, {&taClientOpeningUnpaid, "ClientCode", &taARPayItem},
              {&taApUnpaid, "VendorCode", &taApPayItem}, {&taVendorOpeningUnpaid, "VendorCode", &taApPayItem}})
            if (ds == openItems) {
                QStringList invoices;
                for (const QVariant& invoice : openItems->loggedValues(u"InvoiceNo"))
                    invoices << invoice.toString();
                items.push_back({openItems->tableName(), QString::fromLatin1(party), allocations->tableName(), invoices});
            }
    std::optional<data::OpenItemGuard::Payment> saved;
    if (payment) {
        const db::Table& h = *payment == Document::ArPay ? taArPay : taApPay;
        saved = {h.field(u"JnlNo").asString(), h.field(*payment == Document::ArPay ? u"ClientCode" : u"VendorCode").asString()};
    }
    data::OpenItemGuard guard(dsOndrel, std::move(items), std::move(saved));
    dsOndrel.applyUpdatesWith(
        [&] {
            guard.readBefore();
            if (write)
                write();
        },
        set, [&] { guard.check(); });
}

void TdmMasterData::applyDocument(Document document)
{
    const std::vector<db::DataSet*> set = applySet(document);
    const bool payment = document == Document::ArPay || document == Document::ApPay;
    applyChecked(set, payment ? std::optional(document) : std::nullopt);
    dropCheckpoint();
    for (db::DataSet* ds : set)
        ds->flushToDisk();
}

void TdmMasterData::discardDocument(Document document)
{
    for (db::DataSet* ds : applySet(document))
        ds->cancelUpdates();
    dropCheckpoint();
}

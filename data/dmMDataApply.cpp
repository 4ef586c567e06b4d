// How a cached document reaches the tables: one transaction over its apply set at the header's post or
// delete, the discard at its cancel, and the repair after a failed save, which puts the document back as
// it stood before the header's post or delete so that Save can be retried and Cancel still discards it;
// and the same for one line's post or delete that fails in its rules.
#include "data/dmMData.h"
#include "data/dmMDataInternal.h"

#include "data/OpenItemGuard.h"
#include "platform/db/DatabaseError.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>

using M = TdmMasterData;



const TdmMasterData::DocumentDescriptor& TdmMasterData::describe(Document document)
{
    using Doc = Document;
    static const DocumentDescriptor descriptors[] = {
        // Invoice: the sales-order lines whose shipped quantities its lines move are applied with it.
        {.document = Doc::Invoice, .header = &M::taInvoice, .lines = &M::taInvItem, .headerSource = &M::dsInvoice,
         .linesTable = "InvItem", .numberField = "InvoiceNo",
         .applied = {&M::taInvoice, &M::taInvItem, &M::StockSearch, &M::ClientSearch, &M::taArJnl, &M::taStockJnl,
                     &M::taLastPrice, &M::taArUnpaid, &M::taSoItem},
         .generalLedger = true},
        {.document = Doc::SR, .header = &M::taSR, .lines = &M::taSRItem, .headerSource = &M::dsSR,
         .linesTable = "SrItem", .numberField = "InvoiceNo",
         .applied = {&M::taSR, &M::taSRItem, &M::StockSearch, &M::ClientSearch, &M::taArJnl, &M::taStockJnl,
                     &M::taArUnpaid},
         .generalLedger = true},
        {.document = Doc::DN, .header = &M::taDN, .lines = &M::taDNItem, .headerSource = &M::dsDN,
         .linesTable = "DNItem", .numberField = "DNNo", .applied = {&M::taDN, &M::taDNItem}, .generalLedger = false},
        // Vendor invoice: with the purchase-order lines whose received quantities its lines move.
        {.document = Doc::Purchase, .header = &M::taPurchase, .lines = &M::taPurItem, .headerSource = &M::dsPurchase,
         .linesTable = "PurItem", .numberField = "InvoiceNo",
         .applied = {&M::taPurchase, &M::taPurItem, &M::StockSearch, &M::VendorSearch, &M::taApJnl, &M::taStockJnl,
                     &M::taVLastPrice, &M::taApUnpaid, &M::taPOItem},
         .generalLedger = true},
        {.document = Doc::VR, .header = &M::taVR, .lines = &M::taVrItem, .headerSource = &M::dsVR,
         .linesTable = "VrItem", .numberField = "InvoiceNo",
         .applied = {&M::taVR, &M::taVrItem, &M::StockSearch, &M::VendorSearch, &M::taApJnl, &M::taStockJnl,
                     &M::taApUnpaid},
         .generalLedger = true},
        {.document = Doc::GoodsReceipt, .header = &M::taGoodsReceipt, .lines = &M::taGRItem,
         .headerSource = &M::dsGoodsReceipt, .linesTable = "GRItem", .numberField = "GoodsReceiptNo",
         .applied = {&M::taGoodsReceipt, &M::taGRItem, &M::StockSearch, &M::taStockJnl}, .generalLedger = false},
        {.document = Doc::ArPay, .header = &M::taArPay, .lines = &M::taARPayItem, .headerSource = &M::dsArPay,
         .linesTable = "ArPaid", .numberField = "JnlNo",
         .applied = {&M::taArPay, &M::taARPayItem, &M::ClientSearch, &M::taArUnpaid}, .generalLedger = true},
        {.document = Doc::ApPay, .header = &M::taApPay, .lines = &M::taApPayItem, .headerSource = &M::dsApPay,
         .linesTable = "ApPaid", .numberField = "JnlNo",
         .applied = {&M::taApPay, &M::taApPayItem, &M::VendorSearch, &M::taApUnpaid}, .generalLedger = true},
        // Stock adjustment: no lines; stock on hand and the journal row move with the adjustment row.
        {.document = Doc::StockAdjustment, .header = &M::taStockAdjustment, .lines = nullptr,
         .headerSource = &M::dsStockAdjustment, .linesTable = nullptr, .numberField = "JnlNo",
         .applied = {&M::StockSearch, &M::taStockJnl, &M::taStockAdjustment}, .generalLedger = false},
    };
    const auto found = std::ranges::find(descriptors, document, &DocumentDescriptor::document);
    if (found == std::end(descriptors))
        throw std::logic_error("a document without its descriptor");
    return *found;
}

TdmMasterData::~TdmMasterData()
{
    if (dmMasterData == this)
        dmMasterData = nullptr;
}

db::Table& TdmMasterData::headerOf(Document document)
{
    return this->*describe(document).header;
}

db::Table& TdmMasterData::linesOf(Document document)
{
    return this->*describe(document).lines;
}

std::vector<db::Table*> TdmMasterData::applyTables(Document document) const
{
    const DocumentDescriptor& shape = describe(document);
    std::vector<db::Table*> set;
    for (db::Table M::*table : shape.applied)
        set.push_back(const_cast<db::Table*>(&(this->*table)));
    if (shape.generalLedger && GLLink)
        for (const db::Table* ledger : {&taJnl, &taACChart, &taACBal})
            set.push_back(const_cast<db::Table*>(ledger));
    return set;
}

std::vector<db::DataSet*> TdmMasterData::applySet(Document document) const
{
    const std::vector<db::Table*> tables = applyTables(document);
    return {tables.begin(), tables.end()};
}

namespace {

// As typed: during a delete from an edit, the edit buffer, not the record as last posted.
FieldValues dataFieldsOf(const db::DataSet& ds)
{
    FieldValues values;
    for (db::Field* field : ds.fields())
        if (field->isData())
            values.emplace_back(field, ds.typedValue(*field));
    return values;
}

// Assigns what changed: each assignment computes the record's calculated fields again.
void putBack(const FieldValues& values)
{
    for (const auto& [field, value] : values)
        if (field->value() != value)
            value.isNull() ? field->clear() : field->setValue(value);
}

// What the rules set since `ran` was taken and nobody changed after, back to `typed` (the same fields).
void putBackWhatRulesSet(const FieldValues& typed, const FieldValues& ran)
{
    for (std::size_t i = 0; i < typed.size() && i < ran.size(); ++i) {
        const auto& [field, value] = typed[i];
        if (field->value() == ran[i].second && value != ran[i].second)
            value.isNull() ? field->clear() : field->setValue(value);
    }
}

}  // namespace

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
    if (header.isEditing())
        checkpoint->buffer = dataFieldsOf(header);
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

// Puts a header or a line back into Insert or Edit without running its events: the rules already ran
// when the document was first entered, and their saved values are restored separately.
class SilentRecord {
public:
    explicit SilentRecord(db::DataSet& ds) : ds_(ds)
    {
        for (db::Handler* h : handlers())
            saved_.push_back(std::exchange(*h, {}));
        for (db::Field* f : ds_.fields()) {
            fields_.push_back({std::exchange(f->onValidate, {}), std::exchange(f->onChange, {}), f->readOnly});
            f->readOnly = false;
        }
    }
    ~SilentRecord()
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
        if (ds->isEditing())
            ds->cancel();   // a rule stopped half-way through a record
        ds->cancelUpdates();
    }
    static_cast<TdmMasterDataSavedValues&>(*this) = checkpoint->saved;
    if (refused)
        return;
    SilentRecord silent(header);
    if (checkpoint->headerState == db::State::Insert)
        header.append();
    else if (header.bookmarkValid(checkpoint->headerRow))
        header.gotoBookmark(checkpoint->headerRow);
    if (checkpoint->headerState == db::State::Edit)
        header.edit();
    putBack(checkpoint->buffer);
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
    dropLineCheckpoint();
    for (db::DataSet* ds : set)
        ds->flushToDisk();
}

void TdmMasterData::discardDocument(Document document)
{
    for (db::DataSet* ds : applySet(document))
        ds->cancelUpdates();
    dropCheckpoint();
    dropLineCheckpoint();
}

// --- the checkpoint taken when a line's post or delete begins ---

void TdmMasterData::guardLines(Document document)
{
    db::Table& lines = linesOf(document);
    // The before-post or before-delete: the checkpoint, and a failure there repaired. The dataset keeps
    // a refused record where it was (a delete's buffer as typed); a post's buffer goes back to as typed.
    auto before = [this, document](bool deleting, db::Handler handler) -> db::Handler {
        return [this, document, deleting, handler = std::move(handler)](db::DataSet& line) {
            if (lineCheckpoint_ && lineCheckpoint_->running) {
                if (handler)
                    handler(line);
                return;
            }
            // A checkpoint left standing: that post was refused by the table after its before-post ran.
            if (lineCheckpoint_)
                restoreLineCheckpoint(LineFailure::Refused);
            takeLineCheckpoint(document, line, deleting);
            lineCheckpoint_->running = true;
            try {
                if (handler)
                    handler(line);
            } catch (...) {
                if (lineCheckpoint_)
                    restoreLineCheckpoint(LineFailure::Before);
                throw;
            }
            if (!lineCheckpoint_)
                return;
            lineCheckpoint_->running = false;
            if (deleting)
                return;
            if (!line.isEditing()) {
                dropLineCheckpoint();   // the rules cancelled the record themselves
                return;
            }
            // Should the table refuse the post, what the rules set is told from what is typed later.
            lineCheckpoint_->lineRan = dataFieldsOf(line);
            if (db::Table& header = headerOf(document); header.isEditing())
                lineCheckpoint_->headerRan = dataFieldsOf(header);
        };
    };
    auto after = [this, document](db::Handler handler) -> db::Handler {
        return [this, document, handler = std::move(handler)](db::DataSet& line) {
            if (!lineCheckpoint_ || lineCheckpoint_->running || lineCheckpoint_->document != document) {
                if (handler)
                    handler(line);
                return;
            }
            lineCheckpoint_->running = true;
            try {
                if (handler)
                    handler(line);
            } catch (...) {
                if (lineCheckpoint_)
                    restoreLineCheckpoint(LineFailure::After);
                throw;
            }
            if (lineCheckpoint_) {
                lineCheckpoint_->running = false;
                dropLineCheckpoint();
            }
        };
    };
    lines.beforePost = before(false, std::move(lines.beforePost));
    lines.afterPost = after(std::move(lines.afterPost));
    lines.beforeDelete = before(true, std::move(lines.beforeDelete));
    lines.afterDelete = after(std::move(lines.afterDelete));
    // A line cancelled after the table refused its post: what its before-post did goes too.
    lines.afterCancel = [this, handler = std::move(lines.afterCancel)](db::DataSet& line) {
        if (lineCheckpoint_ && !lineCheckpoint_->running)
            restoreLineCheckpoint(LineFailure::Refused);
        if (handler)
            handler(line);
    };
}

void TdmMasterData::takeLineCheckpoint(Document document, db::DataSet& line, bool deleting)
{
    auto checkpoint = std::make_unique<LineCheckpoint>();
    checkpoint->document = document;
    checkpoint->saved = static_cast<const TdmMasterDataSavedValues&>(*this);
    checkpoint->deleting = deleting;
    checkpoint->lineState = line.state();
    if (line.state() != db::State::Insert)
        checkpoint->lineRow = line.bookmark();
    checkpoint->line = dataFieldsOf(line);
    db::Table& header = headerOf(document);
    if (header.isEditing())
        checkpoint->header = dataFieldsOf(header);
    checkpoint->marked = applyTables(document);
    for (db::Table* table : checkpoint->marked)
        table->markUpdates();
    lineCheckpoint_ = std::move(checkpoint);
}

void TdmMasterData::dropLineCheckpoint() noexcept
{
    if (!lineCheckpoint_ || lineCheckpoint_->running)
        return;
    for (db::Table* table : lineCheckpoint_->marked)
        table->dropUpdatesMark();
    lineCheckpoint_.reset();
}

void TdmMasterData::restoreLineCheckpoint(LineFailure failure)
{
    std::unique_ptr<LineCheckpoint> checkpoint = std::move(lineCheckpoint_);
    db::Table& header = headerOf(checkpoint->document);
    db::Table& lines = linesOf(checkpoint->document);
    for (db::Table* table : checkpoint->marked) {
        if (table == &lines && lines.isEditing()) {
            table->dropUpdatesMark();   // still being written: the post never reached its log
            continue;
        }
        if (table != &header && table->isEditing())
            table->cancel();   // a rule stopped half-way through a record
        table->rollBackUpdates();
    }
    static_cast<TdmMasterDataSavedValues&>(*this) = checkpoint->saved;
    for (data::StockLinePosting* stock :
         {&invoiceStock_, &salesReturnStock_, &purchaseStock_, &purchaseReturnStock_, &goodsReceiptStock_})
        stock->forgetDiscountRates();
    lineTotals_[checkpoint->document].forget();
    if (failure == LineFailure::Refused) {
        // The line and the header keep what was typed since; what the rules set goes back.
        if (header.isEditing() && !checkpoint->headerRan.empty()) {
            SilentRecord silent(header);
            putBackWhatRulesSet(checkpoint->header, checkpoint->headerRan);
        }
        if (lines.isEditing() && !checkpoint->lineRan.empty()) {
            SilentRecord silent(lines);
            putBackWhatRulesSet(checkpoint->line, checkpoint->lineRan);
        }
        return;
    }
    if (header.isEditing()) {
        SilentRecord silent(header);
        putBack(checkpoint->header);
    }
    if (checkpoint->deleting && failure == LineFailure::Before)
        return;   // the dataset gives a refused delete its buffer back itself
    SilentRecord silent(lines);
    if (!lines.isEditing()) {
        if (checkpoint->lineState == db::State::Insert)
            lines.append();
        else if (lines.bookmarkValid(checkpoint->lineRow))
            lines.gotoBookmark(checkpoint->lineRow);
        if (checkpoint->lineState == db::State::Edit)
            lines.edit();
    }
    if (lines.isEditing())
        putBack(checkpoint->line);
}

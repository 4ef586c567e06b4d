/*
 * Keeps a navigable cursor over rows that subclass hooks supply (openStorage, fetch, fetchById,
 * countRows and the store and row-edit calls), with a current Row buffer, a state and handler
 * events around each move or edit. Navigation builds a Seek anchored on the current row's sort
 * key, which is the sort fields plus the row id, and passes a row filter; in-memory comparison
 * follows SQLite's storage-class order. Lookup and calculated fields are marked pending and
 * computed when first read. A detail dataset narrows its view to its master's link values. Fields
 * must be added before open, the dataset must be open before it is moved or edited, and edit or
 * insert ends with post or cancel.
 */
#include "platform/db/DataSet.h"

#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/RunningTotals.h"
#include "platform/db/SharedReads.h"

#include <QDateTime>
#include <QScopeGuard>
#include <algorithm>
#include <utility>
#include <cmath>

namespace db {

namespace {

// SQLite's order of storage classes: NULL, numbers, text, blobs. Dates and times are ISO text.
int storageClass(const QVariant& v)
{
    // Null sorts first, in class 0, whatever the declared type is.
    if (v.isNull())
        return 0;
    // Bool and every integer or floating type compare as numbers (class 1), byte arrays come last
    // (class 3), and everything else, dates and strings included, compares as text (class 2).
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return 1;
    case QMetaType::QByteArray: return 3;
    default: return 2;
    }
}

// Times and date-times keep fixed-width milliseconds, so their text order is their time order: a
// QTime of 9:05 becomes "09:05:00.000", which sorts before "10:00:00.000".
QString textOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
    default: return v.toString();
    }
}

// A name's hash as case-insensitive comparison sees it, built without a folded copy. Field names are
// almost always ASCII, which folds without a look-up.
size_t foldedHash(QStringView name)
{
    // Polynomial hash with multiplier 31, wrapping as unsigned arithmetic does. ASCII A–Z are
    // lowered by adding 32, so "Name" and "NAME" hash alike, and other non-ASCII characters go
    // through Qt's case folding. The hash only picks a bucket in fieldsByName_; sameName decides
    // the match.
    size_t h = 0;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        h = h * 31 + (u < 0x80 ? (u >= 'A' && u <= 'Z' ? u + 32 : u) : c.toCaseFolded().unicode());
    }
    return h;
}

// Callers mostly spell a name as it was declared: that case needs no folding.
bool sameName(QStringView a, QStringView b)
{
    // Exact equality is the cheap path; only a mismatch pays for the case-insensitive compare.
    return a == b || a.compare(b, Qt::CaseInsensitive) == 0;
}

// The source rows one computation of a record's fields has looked up: several lookup fields on one row
// (a vendor's name, address and telephone) read it once.
struct LookedUp {
    // Together, source, the key field list and keys identify one lookup. The list is compared by
    // value, and the pointer refers to the LookupDef's own string for the length of one
    // computation.
    const DataSet* source;
    const QString* sourceKeyFields;
    QVariantList keys;
    // A miss is recorded too, so a key with no row is not searched for again in the same pass.
    bool found;
    // id and values are enough to rebuild the found Row for resultOf.
    qint64 id;
    std::vector<QVariant> values;
};
// Points at the lookup list of the computeFields pass running on this thread, or is null outside
// one; a nested pass saves the outer pointer and puts it back.
thread_local std::vector<LookedUp>* lookupPass = nullptr;

// A caller's exception from a handler must leave the dataset's own bookkeeping consistent.
struct StateGuard {
    // Writes state directly on entry and on exit, unwinding included, so neither change sends a
    // state notification.
    State& state;
    State saved;
    explicit StateGuard(State& s, State temporary) : state(s), saved(s) { state = temporary; }
    ~StateGuard() { state = saved; }
};

}  // namespace

DataSet::DataSet(const QString& name) : name_(name) {}

// Unhooks everything that points at this dataset: the master's listener, each bound source's back
// pointer, the running totals and the database registration.
DataSet::~DataSet()
{
    if (master_ && masterListener_)
        master_->removeListener(masterListener_);
    for (DataSource* source : sources_)
        source->dataSet_ = nullptr;
    for (RunningTotals* totals : totals_)
        totals->dataSetGone();
    if (database_)
        database_->unregisterDataSet(this);
    // Subclasses close their storage in their own destructors; no events run from here.
}

// Refused while open. Registration moves from the old database to the new one, and null leaves the
// dataset unregistered.
void DataSet::setDatabase(Database* database)
{
    if (active())
        throw DatabaseError(QStringLiteral("%1: Cannot change the database of an open dataset").arg(name_));
    if (database_)
        database_->unregisterDataSet(this);
    database_ = database;
    if (database_)
        database_->registerDataSet(this);
}

// ---------------------------------------------------------------- fields

Field* DataSet::makeField(const QString& name, FieldKind kind, int size, FieldRole role)
{
    // findField is case-insensitive, so "Amount" and "AMOUNT" count as duplicates.
    if (findField(name))
        throw DatabaseError(QStringLiteral("%1: Duplicate field name '%2'").arg(name_, name));
    // The new index is its position in ownedFields_, which matches its position in fieldList_
    // because both grow together; every row buffer is indexed by it.
    ownedFields_.push_back(std::make_unique<Field>(this, int(ownedFields_.size()), name, kind, size, role));
    fieldList_.push_back(ownedFields_.back().get());
    fieldsByName_.emplace(foldedHash(name), fieldList_.back());
    // Cached resolutions of name lists are dropped whenever the field set changes.
    fieldLists_.clear();
    // Counts the lookup and calculated fields, the ones that need computing after a row changes.
    if (role != FieldRole::Data)
        ++computedFields_;
    return fieldList_.back();
}

Field& DataSet::addField(const QString& name, FieldKind kind, int size, FieldRole role)
{
    if (active())
        throw DatabaseError(QStringLiteral("%1: Cannot add a field to an open dataset").arg(name_));
    // A string field declared without a positive size gets 20.
    if (kind == FieldKind::String && size <= 0)
        size = 20;
    return *makeField(name, kind, size, role);
}

Field* DataSet::findField(QStringView name) const
{
    // Different names can share a hash, and so can spellings of one name, so each candidate in the
    // bucket is confirmed with sameName.
    const auto [from, to] = fieldsByName_.equal_range(foldedHash(name));
    for (auto it = from; it != to; ++it)
        if (sameName(it->second->name(), name))
            return it->second;
    return nullptr;
}

Field& DataSet::field(QStringView name) const
{
    if (Field* f = findField(name))
        return *f;
    throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(name_, name.toString()));
}

// ownedFields_ owns the Field objects while fieldList_ and fieldsByName_ hold raw pointers into
// them, so all of them are cleared together; with no computed fields left, nothing can be pending.
void DataSet::clearFields()
{
    if (active())
        throw DatabaseError(QStringLiteral("%1: Cannot remove fields of an open dataset").arg(name_));
    fieldList_.clear();
    ownedFields_.clear();
    fieldsByName_.clear();
    fieldLists_.clear();
    computedFields_ = 0;
    fieldsPending_ = false;
}

int DataSet::fieldIndexOf(const QString& name) const { return field(name).index(); }

// Parses a semicolon list, trims each name and skips empty parts, so "Name; City;" gives two
// indices. Results are cached under the exact string. An unknown name throws through field() and
// leaves nothing in the cache.
const std::vector<int>& DataSet::fieldIndices(const QString& list) const
{
    if (const auto it = fieldLists_.find(list); it != fieldLists_.end())
        return it->second;
    std::vector<int> result;
    for (const QString& n : list.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        result.push_back(fieldIndexOf(n.trimmed()));
    return fieldLists_.emplace(list, std::move(result)).first->second;
}

// In SetKey the key buffer is read. Otherwise current_ is read, or a static null when there is no
// row, except in Insert, Filter and CalcFields, where the buffer holds a new record or a
// candidate.
const QVariant& DataSet::bufferValue(int index) const
{
    static const QVariant none;
    if (state_ == State::SetKey)
        return keyBuffer_.values[size_t(index)];
    if (!hasCurrent_ && state_ != State::Insert && state_ != State::Filter && state_ != State::CalcFields)
        return none;
    // An index past the buffer reads as null rather than failing.
    if (size_t(index) >= current_.values.size())
        return none;
    // Reading a lookup or calculated field runs the pending computation first, which is why the
    // const is cast away.
    if (fieldsPending_ && !fieldList_[size_t(index)]->isData())
        const_cast<DataSet*>(this)->computePendingFields();
    return current_.values[size_t(index)];
}

// Where a write lands depends on the state. SetKey fills the key buffer and marks the field
// assigned for gotoKey. CalcFields lets only computed fields be set, from onCalcFields. Edit and
// Insert accept data fields that are not read-only.
void DataSet::setBufferValue(Field& field, const QVariant& value)
{
    const size_t i = size_t(field.index());
    switch (state_) {
    case State::SetKey:
        keyBuffer_.values[i] = value;
        keyAssigned_[i] = true;
        return;
    case State::CalcFields:
        if (field.isData())
            throw DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field.name()));
        current_.values[i] = value;
        return;
    case State::Edit:
    case State::Insert:
        break;
    default:
        throw DatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(name_));
    }
    if (field.readOnly || !field.isData())
        throw DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field.name()));
    // Held for the rest of the call, so it also covers the validate and change handlers.
    const ReadsShared reads(sharedReads_ ? database_ : nullptr);
    // The validator runs before the value is stored, so throwing from it rejects the value and
    // leaves the buffer as it was.
    if (field.onValidate)
        field.onValidate(field, value);
    current_.values[i] = value;
    modified_ = true;
    // Computed fields are marked pending before sources are told, so a source that reads a
    // calculated field sees it derived from the new value.
    fieldsChanged();
    notifyField(&field);
    if (field.onChange)
        field.onChange(field);
}

// ---------------------------------------------------------------- life

void DataSet::checkActive() const
{
    if (!active())
        throw DatabaseError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(name_));
}

void DataSet::setState(State state)
{
    // No notification goes out when the state does not change.
    if (state_ == state)
        return;
    state_ = state;
    notifyState();
}

void DataSet::open()
{
    if (active())
        return;
    fire(beforeOpen);
    if (!master_) {   // a master whose source is gone no longer narrows the view
        masterValues_.clear();
        masterEmpty_ = false;
    }
    // A new view version discards the cached view conditions.
    ++viewVersion_;
    openStorage();
    current_ = Row{};
    // The key buffer gets one slot per field, ready for setKey.
    keyBuffer_ = Row{0, std::vector<QVariant>(fieldList_.size())};
    keyAssigned_.assign(fieldList_.size(), false);
    modified_ = false;
    // The state is set without notifying; sources hear about it only once the position is known.
    state_ = State::Browse;
    try {
        if (master_)
            followMaster();
        else if (!moveTo(Seek{}))
            clearCurrent();
        // bof is set after open even when a first row was found.
        bof_ = true;
    } catch (...) {
        closeStorage();
        state_ = State::Inactive;
        throw;
    }
    notifyState();
    notifyData();
    fire(afterOpen);
    fire(afterScroll);
}

void DataSet::close()
{
    if (!active())
        return;
    fire(beforeClose);
    // An edit in progress gives its row lock back without posting, so its typed values are
    // dropped.
    if (state_ == State::Edit)
        endRowEdit(original_);
    contentChanged();
    closeStorage();
    state_ = State::Inactive;
    hasCurrent_ = false;
    current_ = original_ = Row{};
    modified_ = false;
    bof_ = eof_ = true;
    notifyState();
    notifyData();
    fire(afterClose);
}

// Cannot throw: errors from ending the edit or closing storage are swallowed, and the dataset is
// marked inactive regardless.
void DataSet::closeWithoutEvents() noexcept
{
    if (!active())
        return;
    try {
        if (state_ == State::Edit)
            endRowEdit(original_);
        closeStorage();
    } catch (...) {
    }
    state_ = State::Inactive;
    hasCurrent_ = false;
}

void DataSet::fire(const Handler& handler)
{
    if (handler)
        handler(*this);
}

// ---------------------------------------------------------------- current row

void DataSet::setCurrent(Row row)
{
    // The row is padded or trimmed to one slot per field, so computed fields always have a slot.
    current_ = std::move(row);
    current_.values.resize(fieldList_.size());
    hasCurrent_ = true;
    fieldsChanged();
}

void DataSet::clearCurrent()
{
    // Keeps a buffer of the right width full of nulls, so field reads on an empty dataset return
    // null.
    current_ = Row{0, std::vector<QVariant>(fieldList_.size())};
    hasCurrent_ = false;
    fieldsPending_ = false;
    bof_ = eof_ = true;
}

void DataSet::fieldsChanged()
{
    // Writes made during a computation do not queue another one.
    if (!hasComputedFields() || calcDepth_ > 0)
        return;
    fieldsPending_ = true;
    // The state at marking time is kept, so a later lazy computation runs as if in that state.
    pendingState_ = state_;
}

// Used when another row is swapped into current_ (a filter candidate or a visited row): the
// swapped-in row is marked pending under visitState, and the old flags are returned for
// restorePendingFields.
DataSet::PendingFields DataSet::takePendingFields(State visitState)
{
    const PendingFields saved{fieldsPending_, pendingState_};
    fieldsPending_ = hasComputedFields() && calcDepth_ == 0;
    pendingState_ = visitState;
    return saved;
}

void DataSet::restorePendingFields(const PendingFields& saved) noexcept
{
    fieldsPending_ = saved.pending;
    pendingState_ = saved.state;
}

void DataSet::computePendingFields()
{
    if (!fieldsPending_ || calcDepth_ > 0)
        return;
    // The flag is cleared first so that field reads from inside the computation do not start it
    // again; a failure sets it back, so the next read retries.
    fieldsPending_ = false;
    StateGuard guard(state_, pendingState_);
    try {
        computeFields(current_);
    } catch (...) {
        fieldsPending_ = true;
        throw;
    }
}

// To compute a row other than current_, that row is swapped into current_ so that field reads and
// onCalcFields see it, then swapped back, also on exception. calcDepth_ turns nested calls into
// no-ops, and each pass gets its own lookup list.
void DataSet::computeFields(Row& row)
{
    if (!hasComputedFields() || calcDepth_ > 0)
        return;
    ++calcDepth_;
    struct Depth {
        int& d;
        ~Depth() { --d; }
    } depth{calcDepth_};
    Row* saved = nullptr;
    Row swapped;
    if (&row != &current_) {
        swapped = std::move(current_);
        current_ = std::move(row);
        saved = &swapped;
    }
    std::vector<LookedUp> looked;
    struct Pass {
        std::vector<LookedUp>* outer;
        ~Pass() { lookupPass = outer; }
    } pass{std::exchange(lookupPass, &looked)};
    try {
        // Lookup fields are filled from their sources and calculated fields reset to null, which
        // onCalcFields then fills while in CalcFields state.
        for (Field* f : fieldList_) {
            if (f->role() == FieldRole::Lookup)
                current_.values[size_t(f->index())] = lookupValue(f->lookup);
            else if (f->role() == FieldRole::Calculated)
                current_.values[size_t(f->index())] = QVariant();
        }
        if (onCalcFields) {
            // A row swapped in from elsewhere is reported as Browse; the current row reports the
            // dataset's state, which computePendingFields has set to the state at marking time.
            calcState_ = saved ? State::Browse : state_;
            StateGuard guard(state_, State::CalcFields);
            onCalcFields(*this);
        }
    } catch (...) {
        if (saved) {
            row = std::move(current_);
            current_ = std::move(*saved);
        }
        throw;
    }
    if (saved) {
        row = std::move(current_);
        current_ = std::move(*saved);
    }
}

QVariant DataSet::lookupValue(const LookupDef& def)
{
    // Yields null when there is no source, the source is closed or no key fields are given.
    if (!def.source || !def.source->active() || def.keyFields.isEmpty())
        return QVariant();
    QVariantList keys;
    // Key values come from this dataset's current row, in the order of the key field list.
    for (int i : fieldIndices(def.keyFields))
        keys << current_.values[size_t(i)];
    // A lookup reads its source unfiltered: lift the filter for the read, without moving the source.
    struct Unfiltered {
        bool& flag;
        bool saved;
        ~Unfiltered() { flag = saved; }
    } unfiltered{def.source->filtered_, def.source->filtered_};
    def.source->filtered_ = false;
    Row row;
    const LookedUp* seen = nullptr;
    // Within one pass, a key already looked up is answered from the list, hit or miss, without
    // reading the source again.
    if (lookupPass)
        for (const LookedUp& l : *lookupPass)
            if (l.source == def.source && *l.sourceKeyFields == def.sourceKeyFields && l.keys == keys)
                seen = &l;
    if (seen) {
        if (!seen->found)
            return QVariant();
        row = Row{seen->id, seen->values};
    } else {
        // An exact match, with the source's filter predicate not applied.
        const bool found = def.source->findRow(def.sourceKeyFields, keys, Match::Exact, false, row);
        if (lookupPass)
            lookupPass->push_back({def.source, &def.sourceKeyFields, keys, found, row.id, row.values});
        if (!found)
            return QVariant();
    }
    return def.source->resultOf(row, def.resultField);
}

// Only the predicates count here; filter conditions act through viewConditions.
bool DataSet::hasFilterPredicate() const { return filtered_ && (filter_ || onFilterRecord); }

// The candidate is placed in current_ so predicates read it through the normal field accessors, in
// Filter state. Its computed fields are pending, so a predicate that reads a calculated field
// computes it for the candidate. The previous row, flags and pending state are put back on both
// paths.
bool DataSet::acceptRow(const Row& candidate)
{
    if (!hasFilterPredicate())
        return true;
    Row saved = std::move(current_);
    const bool savedHas = hasCurrent_;
    const PendingFields savedPending = takePendingFields(State::Filter);
    current_ = candidate;
    current_.values.resize(fieldList_.size());
    hasCurrent_ = true;   // the handler sees the candidate as the record, its bookmark included
    bool accepted = false;
    try {
        StateGuard guard(state_, State::Filter);
        // onFilterRecord runs only when filter_ is absent or accepts.
        accepted = (!filter_ || filter_(*this)) && (!onFilterRecord || onFilterRecord(*this));
    } catch (...) {
        current_ = std::move(saved);
        hasCurrent_ = savedHas;
        restorePendingFields(savedPending);
        throw;
    }
    current_ = std::move(saved);
    hasCurrent_ = savedHas;
    restorePendingFields(savedPending);
    return accepted;
}

DataSet::RowFilter DataSet::rowFilter()
{
    // An empty function tells fetch that no predicate applies.
    if (!hasFilterPredicate())
        return {};
    return [this](const Row& row) { return acceptRow(row); };
}

bool DataSet::moveTo(const Seek& seek)
{
    Row row;
    // On failure current_ is left as it was, and callers decide whether to clear it.
    if (!fetch(seek, rowFilter(), row))
        return false;
    setCurrent(std::move(row));
    bof_ = eof_ = false;
    return true;
}

// When a row's id changes, each of the three row copies that carry an id follows it.
void DataSet::renumberRow(qint64 from, qint64 to) noexcept
{
    if (current_.id == from)
        current_.id = to;
    if (savedCurrent_.id == from)
        savedCurrent_.id = to;
    if (original_.id == from)
        original_.id = to;
}

void DataSet::resync()
{
    // Skipped during edit or insert, so typed values survive.
    if (!active() || state_ == State::Insert || state_ == State::Edit)
        return;
    Row row;
    // Prefer the same row re-read by id, if it still exists and passes the filter.
    if (hasCurrent_ && current_.id != 0 && fetchById(current_.id, row) && acceptRow(row)) {
        setCurrent(std::move(row));
    } else if (hasCurrent_) {
        Seek seek;
        // Otherwise go to the first row at or after the old sort position, id removed. With sort
        // field Name and a vanished "Lee", the anchor ["Lee"] finds the first row whose Name is
        // "Lee" or later; if none, the last row; if none, the dataset is empty.
        seek.anchor = sortKeyOf(current_);
        seek.anchor.pop_back();
        seek.inclusive = true;
        if (!moveTo(seek)) {
            Seek back;
            back.forward = false;
            if (!moveTo(back))
                clearCurrent();
        }
    } else if (!moveTo(Seek{})) {
        clearCurrent();
    }
    notifyData();
}

// ---------------------------------------------------------------- navigation

void DataSet::checkBrowseMode()
{
    // Bound sources, details included, post their records first; then a key being set is dropped
    // without a search, a modified edit is posted and an unmodified one cancelled.
    checkActive();
    notifyCheckBrowseMode();   // details post their records before this one moves
    if (state_ == State::SetKey) {
        setState(State::Browse);
        return;
    }
    if (state_ == State::Edit || state_ == State::Insert) {
        notifyUpdateRecord();
        if (modified_)
            post();
        else
            cancel();
    }
}

// Forward seeks from the start and backward from the end; moveTo clears both flags, then first
// sets bof and last sets eof.
void DataSet::moveToEnd(bool forward)
{
    checkBrowseMode();
    fire(beforeScroll);
    Seek seek;
    seek.forward = forward;
    if (!moveTo(seek))
        clearCurrent();
    (forward ? bof_ : eof_) = true;
    notifyData();
    fire(afterScroll);
}

// The anchor is the full sort key with id, so the fetch finds the row strictly beyond the current
// one. Without a current row only the flag in that direction is set; at the end the current row
// stays, only the flag is set and no data notification is sent.
void DataSet::step(bool forward)
{
    checkBrowseMode();
    fire(beforeScroll);
    bool& atEnd = forward ? eof_ : bof_;
    if (!hasCurrent_) {
        atEnd = true;
    } else {
        Seek seek;
        seek.forward = forward;
        seek.anchor = sortKeyOf(current_);
        Row row;
        if (fetch(seek, rowFilter(), row)) {
            setCurrent(std::move(row));
            bof_ = eof_ = false;
            notifyData();
        } else {
            atEnd = true;
        }
    }
    fire(afterScroll);
}

void DataSet::first() { moveToEnd(true); }
void DataSet::last() { moveToEnd(false); }
void DataSet::next() { step(true); }
void DataSet::prior() { step(false); }

// Counts only the moves that landed on a row. With two rows after the current one, moveBy(5) lands
// twice, the third next sets eof, the loop stops and 2 is returned. Moving backward gives a
// negative count.
int DataSet::moveBy(int distance)
{
    int moved = 0;
    for (; distance > 0 && !eof(); --distance) {
        next();
        if (!eof())
            ++moved;
    }
    for (; distance < 0 && !bof(); ++distance) {
        prior();
        if (!bof())
            --moved;
    }
    return moved;
}

bool DataSet::isEmpty() const
{
    // A record being inserted makes the dataset non-empty even with no stored rows.
    return state_ != State::Insert && !hasCurrent_;
}

int DataSet::recordCount() const
{
    checkActive();
    auto* self = const_cast<DataSet*>(this);
    // Counting can run filter handlers that swap the buffer, hence the cast.
    return int(self->countRows(self->rowFilter(), nullptr));
}

int DataSet::recNo() const
{
    checkActive();
    // 0 with no row or during insert; otherwise the count for the current row plus one.
    if (!hasCurrent_ || state_ == State::Insert)
        return 0;
    auto* self = const_cast<DataSet*>(this);
    return int(self->countRows(self->rowFilter(), &current_)) + 1;
}

Bookmark DataSet::bookmark() const
{
    // A bookmark is the row id, and is null when closed, empty or inserting.
    if (!active() || !hasCurrent_ || state_ == State::Insert)
        return Bookmark{};
    return Bookmark{current_.id};
}

bool DataSet::bookmarkValid(const Bookmark& bookmark) const
{
    if (!active() || bookmark.isNull())
        return false;
    auto* self = const_cast<DataSet*>(this);
    Row row;
    // Valid when the row can still be read by id and passes the filter predicate.
    return self->fetchById(bookmark.id, row) && self->acceptRow(row);
}

void DataSet::gotoBookmark(const Bookmark& bookmark)
{
    checkBrowseMode();
    Row row;
    // A missing row throws before any scroll event fires.
    if (bookmark.isNull() || !fetchById(bookmark.id, row) || !acceptRow(row))
        throw DatabaseError(QStringLiteral("%1: Record not found").arg(name_));
    fire(beforeScroll);
    setCurrent(std::move(row));
    bof_ = eof_ = false;
    notifyData();
    fire(afterScroll);
}

void DataSet::refresh()
{
    checkBrowseMode();
    contentChanged();   // shows what other copies wrote
    resync();
}

// Walks up to count rows in sort order after from, or from the start when from is null. Each
// fetched row becomes the anchor for the next fetch, and the visitor sees each row as the current
// record. Returns 0 if from no longer exists.
int DataSet::readRows(const Bookmark& from, int count, const std::function<void(const Bookmark&)>& visit)
{
    checkActive();
    Seek seek;
    if (!from.isNull()) {
        Row anchor;
        if (!fetchById(from.id, anchor))
            return 0;
        seek.anchor = sortKeyOf(anchor);
    }
    int visited = 0;
    Row row;
    while (visited < count && fetch(seek, rowFilter(), row)) {
        seek.anchor = sortKeyOf(row);
        visitRow(row, visit);
        ++visited;
    }
    return visited;
}

// Works like acceptRow but in Browse state, so the visitor reads the visited row through the
// normal accessors and the real current row comes back afterwards.
void DataSet::visitRow(const Row& row, const std::function<void(const Bookmark&)>& visit)
{
    Row saved = std::move(current_);
    const bool savedHas = hasCurrent_;
    const PendingFields savedPending = takePendingFields(State::Browse);
    current_ = row;
    current_.values.resize(fieldList_.size());
    hasCurrent_ = true;
    try {
        StateGuard guard(state_, State::Browse);
        visit(Bookmark{row.id});
    } catch (...) {
        current_ = std::move(saved);
        hasCurrent_ = savedHas;
        restorePendingFields(savedPending);
        throw;
    }
    current_ = std::move(saved);
    hasCurrent_ = savedHas;
    restorePendingFields(savedPending);
}

void DataSet::touchRow(qint64 id)
{
    for (RunningTotals* totals : totals_)
        totals->rowTouched(id);
}

// ---------------------------------------------------------------- editing

bool DataSet::canModify() const { return !readOnly_; }

void DataSet::append() { insert(); }

// The current row is kept for cancel, and the new row has id 0. In a detail, the master's values
// go into the leading sort fields by position: with master fields "OrderNo" and index fields
// "OrderNo;Line", the new row gets the master's OrderNo, converted to the field's type. A failure
// restores the old row in Browse.
void DataSet::insert()
{
    checkBrowseMode();
    if (!canModify())
        throw DatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(name_));
    fire(beforeInsert);
    savedCurrent_ = current_;
    hadCurrent_ = hasCurrent_;
    current_ = Row{0, std::vector<QVariant>(fieldList_.size())};
    original_ = current_;
    state_ = State::Insert;
    try {
        defaultValues(current_);
        if (master_) {
            for (size_t i = 0; i < masterValues_.size() && i < sortFields_.size(); ++i)
                current_.values[size_t(sortFields_[i])] = fieldList_[size_t(sortFields_[i])]->convert(masterValues_[i]);
        }
        fieldsChanged();
        notifyState();
        notifyData();
        if (onNewRecord)
            onNewRecord(*this);
    } catch (...) {
        current_ = savedCurrent_;
        hasCurrent_ = hadCurrent_;
        setState(State::Browse);
        fieldsChanged();
        notifyData();
        throw;
    }
    // Cleared after onNewRecord, so defaults and handler-set values are not a modification, and
    // checkBrowseMode cancels an insert nobody typed into.
    modified_ = false;
    fire(afterInsert);
}

void DataSet::edit()
{
    checkActive();
    // Already editing is a no-op; on an empty dataset edit becomes insert.
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    if (state_ == State::SetKey)
        setState(State::Browse);
    if (!hasCurrent_ && !moveTo(Seek{})) {
        insert();
        return;
    }
    if (!canModify())
        throw DatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(name_));
    fire(beforeEdit);
    const Row locked = current_;
    // The row is locked before it is re-read, so the fresh values cannot change before the edit
    // starts.
    beginRowEdit(locked);
    // Until the state is Edit nothing else gives the lock back: a failure on the way does.
    try {
        // Edit works on the stored record as it is now, not as it was read.
        Row fresh;
        if (!fetchById(locked.id, fresh))
            throw DatabaseError(QStringLiteral("%1: Record/Key deleted.").arg(name_));
        setCurrent(std::move(fresh));
        computePendingFields();   // the values as the edit started keep their calculated fields
    } catch (...) {
        endRowEdit(locked);
        throw;
    }
    // original_ is what storeUpdate compares against and what cancel and close restore.
    original_ = current_;
    modified_ = false;
    setState(State::Edit);
    computeFields(current_);   // what is calculated only while the record is written
    notifyData();
    fire(afterEdit);
}

// A data field is required by its own flag or by the table's list, matched case-insensitively;
// computed fields are skipped, and the first null one throws.
void DataSet::checkRequired()
{
    const QStringList tableRequired = requiredFields();
    for (Field* f : fieldList_) {
        if (!f->isData())
            continue;
        const bool required = f->required || tableRequired.contains(f->name(), Qt::CaseInsensitive);
        if (required && f->isNull())
            throw DatabaseError(QStringLiteral("Field '%1' must have a value").arg(f->name()));
    }
}

void DataSet::post()
{
    checkActive();
    if (state_ == State::SetKey) {
        setState(State::Browse);
        return;
    }
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    // Covers the notifications and handlers below as well as the write.
    const ReadsShared reads(sharedReads_ ? database_ : nullptr);
    // Sources flush what they hold and details post theirs before the record is checked and
    // stored.
    notifyUpdateRecord();
    notifyCheckBrowseMode();
    computePendingFields();
    fire(beforePost);
    if (state_ != State::Edit && state_ != State::Insert)
        return;   // the handler cancelled the record itself
    checkRequired();
    const bool inserting = state_ == State::Insert;
    if (inserting)
        storeInsert(current_);
    else
        storeUpdate(original_, current_);
    // Running totals learn which row changed before the lock is given back.
    touchRow(current_.id);
    if (!inserting)
        endRowEdit(original_);
    modified_ = false;
    state_ = State::Browse;
    // Stay on the posted row as stored (accumulated columns may have moved meanwhile).
    Row stored;
    // If the stored row no longer passes the filter, resync is asked to find it by id again or
    // else the row now at its sort position.
    if (fetchById(current_.id, stored) && acceptRow(stored)) {
        setCurrent(std::move(stored));
        bof_ = eof_ = false;
    } else {
        hasCurrent_ = true;
        resync();
    }
    notifyState();
    notifyData();
    fire(afterPost);
}

void DataSet::cancel()
{
    checkActive();
    if (state_ == State::SetKey) {
        setState(State::Browse);
        return;
    }
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    // beforeCancel may itself post or cancel, so the state is checked again.
    fire(beforeCancel);
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    // An edit gives its lock back and shows the row as read; an insert brings back the row that
    // was current before it.
    if (state_ == State::Edit) {
        endRowEdit(original_);
        current_ = original_;
        fieldsChanged();
    } else {
        current_ = savedCurrent_;
        hasCurrent_ = hadCurrent_;
    }
    modified_ = false;
    state_ = State::Browse;
    if (hasCurrent_)
        resync();
    notifyState();
    notifyData();
    fire(afterCancel);
}

void DataSet::remove()
{
    checkActive();
    // Deleting during insert or key entry just cancels it.
    if (state_ == State::Insert || state_ == State::SetKey) {
        cancel();
        return;
    }
    if (!hasCurrent_)
        throw DatabaseError(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(name_));
    if (!canModify())
        throw DatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(name_));
    notifyCheckBrowseMode();
    // What a delete reverses is what the record's last post did: during an edit the handlers see the
    // record as last posted, with the calculated fields it had then. A delete that fails goes back to
    // the edit as typed.
    const bool editing = state_ == State::Edit;
    Row typed;
    PendingFields pending{};
    // During an edit the handlers see the row as last posted, while typedValue still gives the
    // typed values; pending computation is switched off because original_ already carries its
    // fields.
    if (editing) {
        typed = std::exchange(current_, original_);
        pending = takePendingFields(state_);
        fieldsPending_ = false;   // calculated as the edit began
    }
    typedDuringDelete_ = editing ? &typed : nullptr;
    const auto endOfDelete = qScopeGuard([this] { typedDuringDelete_ = nullptr; });
    Row gone;
    try {
        fire(beforeDelete);
        // A beforeDelete handler that leaves no current row ends the delete without a store call.
        if (!hasCurrent_)
            return;
        fire(beforeScroll);
        gone = current_;
        storeDelete(gone);
    } catch (...) {
        // The typed row is restored only if the edit is still open.
        if (editing && state_ == State::Edit) {
            current_ = std::move(typed);
            restorePendingFields(pending);
        }
        throw;
    }
    touchRow(gone.id);
    if (state_ == State::Edit)
        endRowEdit(original_);
    modified_ = false;
    state_ = State::Browse;
    // The next row takes the deleted one's place; at the end, the one before it.
    Seek seek;
    seek.anchor = sortKeyOf(gone);
    // Moving ahead from the deleted sort key finds the row after it; failing that, the row before
    // it is taken and eof set; failing that, the dataset is empty.
    if (!moveTo(seek)) {
        seek.forward = false;
        if (!moveTo(seek))
            clearCurrent();
        else
            eof_ = true;
    }
    notifyState();
    notifyData();
    fire(afterDelete);
    fire(afterScroll);
}

QVariant DataSet::typedValue(const Field& field) const
{
    // Only during a delete started from an edit does this differ from field.value().
    if (typedDuringDelete_ && size_t(field.index_) < typedDuringDelete_->values.size())
        return typedDuringDelete_->values[size_t(field.index_)];
    return field.value();
}

// ---------------------------------------------------------------- order and search

void DataSet::setIndexFields(const QString& list)
{
    // A pending edit is posted or cancelled before the order changes.
    if (active())
        checkBrowseMode();
    indexFields_ = list;
    ++viewVersion_;
    // The new order takes effect with the current row kept by id where possible.
    if (active()) {
        orderChanged();   // keeps the change log and the current row
        resync();
    }
}

QStringList DataSet::keyFields() const
{
    QStringList names;
    for (int i : sortFields_)
        names << fieldList_[size_t(i)]->name();
    return names;
}

// Names are trimmed; an unknown one throws.
void DataSet::resolveSortFields(const QStringList& indexFields)
{
    sortFields_.clear();
    for (const QString& n : indexFields)
        if (Field* f = findField(n.trimmed()))
            sortFields_.push_back(f->index());
        else
            throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(name_, n));
}

// Clears every key value and its assigned mark; in SetKey state field writes go to the key buffer.
void DataSet::setKey()
{
    checkBrowseMode();
    std::fill(keyBuffer_.values.begin(), keyBuffer_.values.end(), QVariant());
    std::fill(keyAssigned_.begin(), keyAssigned_.end(), false);
    setState(State::SetKey);
}

DataSet::Condition DataSet::condition(int field, Match match, const QVariant& value) const
{
    Condition c;
    c.field = field;
    c.match = match;
    const Field& f = *fieldList_[size_t(field)];
    // Prefix matches compare string forms. Other values are converted to the field's type, and
    // null on a text field becomes empty text, as sortKeyOf stores it, so a search for null finds
    // rows with empty or null text.
    if (match == Match::Prefix || match == Match::PrefixCaseInsensitive)
        c.value = value.toString();
    else
        c.value = f.convert(value);
    if (isTextKind(f.kind()) && c.value.isNull())
        c.value = QString(QLatin1String(""));
    return c;
}

// Only the first min(values, sort fields) values are used, and extras are ignored. Nearest builds
// an inclusive anchor and lands on the first row at or after it, or on the last row with eof set.
// Exact builds equality conditions and leaves the position alone when nothing matches.
bool DataSet::searchKey(const std::vector<QVariant>& values, bool nearest)
{
    Seek seek;
    const size_t n = std::min(values.size(), sortFields_.size());
    if (nearest) {
        for (size_t i = 0; i < n; ++i) {
            QVariant v = fieldList_[size_t(sortFields_[i])]->convert(values[i]);
            if (isTextKind(fieldList_[size_t(sortFields_[i])]->kind()) && v.isNull())
                v = QString(QLatin1String(""));
            seek.anchor.push_back(v);
        }
        seek.inclusive = true;
    } else {
        for (size_t i = 0; i < n; ++i)
            seek.conditions.push_back(condition(sortFields_[i], sortNoCase_ ? Match::CaseInsensitive : Match::Exact, values[i]));
    }
    Row row;
    if (!fetch(seek, rowFilter(), row)) {
        if (!nearest)
            return false;
        fire(beforeScroll);
        Seek back;
        back.forward = false;
        if (moveTo(back))
            eof_ = true;
        else
            clearCurrent();
        notifyData();
        fire(afterScroll);
        return false;
    }
    fire(beforeScroll);
    setCurrent(std::move(row));
    bof_ = eof_ = false;
    notifyData();
    fire(afterScroll);
    return true;
}

// Stops at the first unassigned sort field: with index fields A;B;C and only A and C assigned, the
// key is [A].
static std::vector<QVariant> assignedKey(const std::vector<int>& sortFields, const std::vector<bool>& assigned,
                                         const std::vector<QVariant>& values)
{
    std::vector<QVariant> key;
    for (int i : sortFields) {
        if (!assigned[size_t(i)])
            break;
        key.push_back(values[size_t(i)]);
    }
    return key;
}

bool DataSet::gotoKey()
{
    checkActive();
    const auto key = assignedKey(sortFields_, keyAssigned_, keyBuffer_.values);
    if (state_ == State::SetKey)
        setState(State::Browse);
    return searchKey(key, false);
}

void DataSet::gotoNearest()
{
    checkActive();
    const auto key = assignedKey(sortFields_, keyAssigned_, keyBuffer_.values);
    if (state_ == State::SetKey)
        setState(State::Browse);
    searchKey(key, true);
}

bool DataSet::findKey(const QVariantList& values)
{
    checkBrowseMode();
    return searchKey(std::vector<QVariant>(values.begin(), values.end()), false);
}

void DataSet::findNearest(const QVariantList& values)
{
    checkBrowseMode();
    searchKey(std::vector<QVariant>(values.begin(), values.end()), true);
}

bool DataSet::findRow(const QString& fields, const QVariantList& values, Match match, bool filtered, Row& out)
{
    const std::vector<int>& indices = fieldIndices(fields);
    // The value count must equal the field count, and filtered chooses whether the filter
    // predicate applies.
    if (indices.size() != size_t(values.size()))
        throw DatabaseError(QStringLiteral("%1: %2 values for the fields %3").arg(name_).arg(values.size()).arg(fields));
    Seek seek;
    for (size_t i = 0; i < indices.size(); ++i)
        seek.conditions.push_back(condition(indices[i], match, values[int(i)]));
    return fetch(seek, filtered ? rowFilter() : RowFilter{}, out);
}

bool DataSet::locate(const QString& fields, const QVariantList& values, bool caseInsensitive, bool partialKey)
{
    checkBrowseMode();
    const Match match = partialKey ? (caseInsensitive ? Match::PrefixCaseInsensitive : Match::Prefix)
                                   : (caseInsensitive ? Match::CaseInsensitive : Match::Exact);
    Row row;
    if (!findRow(fields, values, match, true, row))
        return false;
    fire(beforeScroll);
    setCurrent(std::move(row));
    bof_ = eof_ = false;
    notifyData();
    fire(afterScroll);
    return true;
}

QVariant DataSet::resultOf(Row& row, const QString& resultFields)
{
    // A row from storage is widened to one slot per field before reading.
    row.values.resize(fieldList_.size());
    const std::vector<int>& indices = fieldIndices(resultFields);
    // Computed fields are derived only when a requested field needs them.
    if (std::any_of(indices.begin(), indices.end(), [this](int i) { return !fieldList_[size_t(i)]->isData(); }))
        computeFields(row);
    // One field gives its value, and several give a QVariantList in list order.
    if (indices.size() == 1)
        return row.values[size_t(indices.front())];
    QVariantList list;
    for (int i : indices)
        list << row.values[size_t(i)];
    return list;
}

QVariant DataSet::lookup(const QString& fields, const QVariantList& values, const QString& resultFields)
{
    // Reads a matching row without moving the cursor.
    checkActive();
    Row row;
    if (!findRow(fields, values, Match::Exact, true, row))
        return QVariant();
    return resultOf(row, resultFields);
}

// ---------------------------------------------------------------- ranges and filters

void DataSet::setRange(const QVariantList& from, const QVariantList& to)
{
    checkBrowseMode();
    ++viewVersion_;
    // Bounds are converted like search keys and compared as a prefix of the sort key. With sort
    // field Name and range "B" to "D", "Dale" compares above "D" and falls outside; "D" itself is
    // kept.
    auto convert = [this](const QVariantList& values) {
        std::vector<QVariant> key;
        for (int i = 0; i < values.size() && size_t(i) < sortFields_.size(); ++i) {
            const Field& f = *fieldList_[size_t(sortFields_[size_t(i)])];
            QVariant v = f.convert(values[i]);
            if (isTextKind(f.kind()) && v.isNull())
                v = QString(QLatin1String(""));
            key.push_back(v);
        }
        return key;
    };
    rangeFrom_ = convert(from);
    rangeTo_ = convert(to);
    first();
}

void DataSet::cancelRange()
{
    ++viewVersion_;
    rangeFrom_.clear();
    rangeTo_.clear();
    if (active())
        first();
}

// The predicate is not among the view conditions, so no view version is bumped.
void DataSet::setFilter(FilterPredicate predicate)
{
    filter_ = std::move(predicate);
    contentChanged();
    if (active() && filtered_)
        first();
}

void DataSet::setFilterConditions(const QList<FieldCompare>& conditions)
{
    ++viewVersion_;
    filterConditions_ = conditions;
    if (active() && filtered_)
        first();
}

void DataSet::clearFilter()
{
    ++viewVersion_;
    filter_ = {};
    filterConditions_.clear();
    if (active() && filtered_)
        first();
}

void DataSet::setFiltered(bool filtered)
{
    if (filtered_ == filtered)
        return;
    filtered_ = filtered;
    ++viewVersion_;
    if (active())
        first();
}

// The cache key packs the view version and the filter flag: version 3 gives 7 when filtered and 6
// when not. Master link conditions come first, then, while filtered, filter conditions, with each
// op used as an index into the match table.
const std::vector<DataSet::Condition>& DataSet::viewConditions() const
{
    // A lookup lifts the filter for a moment without a new view version: the filter is part of the key.
    const quint64 version = viewVersion_ * 2 + (filtered_ ? 1 : 0);
    if (viewConditionsVersion_ == version)
        return viewConditions_;
    std::vector<Condition> result;
    for (size_t i = 0; i < masterValues_.size() && i < sortFields_.size(); ++i)
        result.push_back(condition(sortFields_[i], sortNoCase_ ? Match::CaseInsensitive : Match::Exact, masterValues_[i]));
    if (filtered_) {
        for (const FieldCompare& fc : filterConditions_) {
            static const Match ops[] = {Match::Exact, Match::NotEqual, Match::Less, Match::LessOrEqual,
                                        Match::Greater, Match::GreaterOrEqual};
            result.push_back(condition(fieldIndexOf(fc.field), ops[fc.op], fc.value));
        }
    }
    viewConditions_ = std::move(result);
    viewConditionsVersion_ = version;
    return viewConditions_;
}

// ---------------------------------------------------------------- master/detail

void DataSet::setMaster(DataSource* master, const QString& masterFields)
{
    ++viewVersion_;
    if (master_ && masterListener_)
        master_->removeListener(masterListener_);
    master_ = master;
    masterListener_ = 0;
    masterFields_ = masterFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    masterValues_.clear();
    masterEmpty_ = false;
    if (master_) {
        DataSource::Listener listener;
        listener.dataChanged = [this] { followMaster(); };
        listener.fieldChanged = [this](Field* f) { masterChanged(f); };
        // Unlinked without a move or an event: the detail keeps the rows it shows until it re-opens.
        listener.sourceGone = [this] {
            master_ = nullptr;
            masterListener_ = 0;
        };
        listener.checkBrowseMode = [this] {
            if (active())
                checkBrowseMode();
        };
        masterListener_ = master_->addListener(std::move(listener));
    }
    if (active())
        followMaster();
}

// Only a change in one of the link fields, matched case-insensitively, moves the detail.
void DataSet::masterChanged(Field* field)
{
    for (const QString& name : masterFields_)
        if (field->name().compare(name, Qt::CaseInsensitive) == 0) {
            followMaster();
            return;
        }
}

void DataSet::followMaster()
{
    if (!active())
        return;
    checkBrowseMode();
    DataSet* masterSet = master_ ? master_->dataSet() : nullptr;
    masterValues_.clear();
    masterEmpty_ = false;
    ++viewVersion_;
    if (master_) {
        // A master with no row, or a closed one, sets masterEmpty_, so the detail shows no rows
        // rather than every row.
        const bool masterHasRow = masterSet && masterSet->active()
                                  && (masterSet->hasCurrent_ || masterSet->state_ == State::Insert);
        if (!masterHasRow)
            masterEmpty_ = true;
        for (const QString& name : masterFields_)
            masterValues_.push_back(masterHasRow ? masterSet->field(name).value() : QVariant());
    }
    fire(beforeScroll);
    if (!moveTo(Seek{}))
        clearCurrent();
    bof_ = true;
    notifyData();
    fire(afterScroll);
}

// ---------------------------------------------------------------- cached updates default

void DataSet::setCachedUpdates(bool on)
{
    // The base class refuses to turn cached updates on; turning them off is accepted.
    if (on)
        throw DatabaseError(QStringLiteral("%1: Cached updates need a table").arg(name_));
}

// ---------------------------------------------------------------- controls and notifications

void DataSet::disableControls() { ++controlsDisabled_; }

// Calls nest: only the enable that brings the count back to zero sends one state and one data
// notification, and extra enables are ignored.
void DataSet::enableControls()
{
    if (controlsDisabled_ > 0 && --controlsDisabled_ == 0) {
        notifyState();
        notifyData();
    }
}

// Tells every data source bound to this dataset, unless its controls are disabled. The list is copied
// because a control may unbind itself while it is told.
void DataSet::notifySources(const std::function<void(DataSource&)>& tell)
{
    if (controlsDisabled_ > 0)
        return;
    const auto sources = sources_;
    for (DataSource* s : sources)
        tell(*s);
}

void DataSet::notifyData() { notifySources([](DataSource& s) { s.sendData(); }); }
void DataSet::notifyState() { notifySources([](DataSource& s) { s.sendState(); }); }
void DataSet::notifyUpdateRecord() { notifySources([](DataSource& s) { s.sendUpdateRecord(); }); }
void DataSet::notifyCheckBrowseMode() { notifySources([](DataSource& s) { s.sendCheckBrowseMode(); }); }
void DataSet::notifyField(Field* field) { notifySources([field](DataSource& s) { s.sendField(field); }); }

// ---------------------------------------------------------------- evaluation in memory

int DataSet::compareValues(const QVariant& a, const QVariant& b, bool caseInsensitive)
{
    // The common pairs first, read in place: every key search, log order and written column compares.
    const int ta = a.typeId(), tb = b.typeId();
    if (ta == QMetaType::QString && tb == QMetaType::QString && !a.isNull() && !b.isNull()) {
        const int c = static_cast<const QString*>(a.constData())
                          ->compare(*static_cast<const QString*>(b.constData()), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (ta == QMetaType::Double && tb == QMetaType::Double) {
        const double x = *static_cast<const double*>(a.constData()), y = *static_cast<const double*>(b.constData());
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    int ca = storageClass(a), cb = storageClass(b);
    // Empty text and null are one value for text fields.
    if (ca == 0 && cb == 2 && textOf(b).isEmpty())
        return 0;
    if (cb == 0 && ca == 2 && textOf(a).isEmpty())
        return 0;
    if (ca != cb)
        return ca < cb ? -1 : 1;
    switch (ca) {
    case 0: return 0;
    case 1: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case 2: {
        const int c = textOf(a).compare(textOf(b), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    default: {
        const int c = a.toByteArray().compare(b.toByteArray());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    }
}

// The id is appended as a final element, so no two rows share a key; null text becomes empty text,
// matching condition().
std::vector<QVariant> DataSet::sortKeyOf(const Row& row) const
{
    std::vector<QVariant> key;
    for (int i : sortFields_) {
        QVariant v = row.values[size_t(i)];
        if (isTextKind(fieldList_[size_t(i)]->kind()) && v.isNull())
            v = QString(QLatin1String(""));
        key.push_back(v);
    }
    key.push_back(QVariant(row.id));
    return key;
}

int DataSet::compareToAnchor(const Row& row, const std::vector<QVariant>& anchor) const
{
    return compareToAnchor(row.values, row.id, anchor);
}

// An anchor shorter than the sort key compares only its leading fields. A position past the sort
// fields holds the id, compared as an integer.
int DataSet::compareToAnchor(const std::vector<QVariant>& values, qint64 id, const std::vector<QVariant>& anchor) const
{
    for (size_t i = 0; i < anchor.size(); ++i) {
        int c;
        if (i < sortFields_.size())
            c = compareValues(values[size_t(sortFields_[i])], anchor[i], sortNoCase_);
        else
            c = id < anchor[i].toLongLong() ? -1 : (id > anchor[i].toLongLong() ? 1 : 0);
        if (c != 0)
            return c;
    }
    return 0;
}

int DataSet::compareRows(const Row& a, const Row& b) const { return compareToAnchor(a, sortKeyOf(b)); }

// Callers pass false for noCase, so only the CaseInsensitive and prefix matches ignore case.
static bool conditionHolds(const QVariant& value, const QVariant& wanted, DataSet::Match match, bool noCase,
                           int (*compare)(const QVariant&, const QVariant&, bool))
{
    using M = DataSet::Match;
    switch (match) {
    case M::Exact: return compare(value, wanted, noCase) == 0;
    case M::CaseInsensitive: return compare(value, wanted, true) == 0;
    case M::Prefix: return value.toString().startsWith(wanted.toString(), Qt::CaseSensitive);
    case M::PrefixCaseInsensitive: return value.toString().startsWith(wanted.toString(), Qt::CaseInsensitive);
    case M::NotEqual: return compare(value, wanted, noCase) != 0;
    case M::Less: return compare(value, wanted, noCase) < 0;
    case M::LessOrEqual: return compare(value, wanted, noCase) <= 0;
    case M::Greater: return compare(value, wanted, noCase) > 0;
    case M::GreaterOrEqual: return compare(value, wanted, noCase) >= 0;
    }
    return false;
}

bool DataSet::rowInView(const Row& row) const
{
    // A detail whose master has no row shows nothing.
    if (masterEmpty_)
        return false;
    for (const Condition& c : viewConditions())
        if (!conditionHolds(row.values[size_t(c.field)], c.value, c.match, false, &DataSet::compareValues))
            return false;
    // Both range bounds are inclusive.
    if (!rangeFrom_.empty() && compareToAnchor(row, rangeFrom_) < 0)
        return false;
    if (!rangeTo_.empty() && compareToAnchor(row, rangeTo_) > 0)
        return false;
    return true;
}

bool DataSet::rowMatches(const Row& row, const Seek& seek) const
{
    for (const Condition& c : seek.conditions)
        if (!conditionHolds(row.values[size_t(c.field)], c.value, c.match, false, &DataSet::compareValues))
            return false;
    if (!seek.anchor.empty()) {
        const int c = compareToAnchor(row, seek.anchor);
        // Forward, a row must sort after the anchor, or may equal it when inclusive; backward
        // mirrors this.
        if (seek.forward ? (seek.inclusive ? c < 0 : c <= 0) : (seek.inclusive ? c > 0 : c >= 0))
            return false;
    }
    return true;
}

}  // namespace db

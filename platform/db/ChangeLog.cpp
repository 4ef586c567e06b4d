/*
 * Keeps one entry per id in entries_, found through byId_, so a later update or remove of the same
 * id changes that entry in place. Before an entry that predates the mark changes, remember copies
 * it once. rollBack then cuts off the newer entries and puts the saved copies back.
 */
#include "platform/db/ChangeLog.h"

#include <cstddef>

namespace db {

qint64 ChangeLog::insert(const std::vector<QVariant>& values)
{
    // Ids count down: the first insert gets -1 and the next -2. clear does not reset the counter,
    // so an id is never reused.
    const qint64 id = nextId_--;
    byId_[id] = entries_.size();
    entries_.push_back(Entry{Inserted, id, {}, values});
    return id;
}

void ChangeLog::update(qint64 id, const std::vector<QVariant>& original, const std::vector<QVariant>& values)
{
    auto it = byId_.find(id);
    if (it != byId_.end()) {
        remember(it->second);
        // An existing entry keeps its kind and its first-read original, and only current moves. An
        // inserted row therefore stays Inserted.
        entries_[it->second].current = values;
        return;
    }
    byId_[id] = entries_.size();
    entries_.push_back(Entry{Modified, id, original, values});
}

void ChangeLog::remove(qint64 id, const std::vector<QVariant>& original)
{
    auto it = byId_.find(id);
    if (it == byId_.end()) {
        byId_[id] = entries_.size();
        entries_.push_back(Entry{Deleted, id, original, {}});
        return;
    }
    remember(it->second);
    Entry& e = entries_[it->second];
    // Deleting a row inserted in this log makes it Dropped, which pending ignores. Any other entry
    // becomes Deleted and keeps its original.
    e.kind = e.kind == Inserted ? Dropped : Deleted;
}

const ChangeLog::Entry* ChangeLog::find(qint64 id) const
{
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : &entries_[it->second];
}

bool ChangeLog::pending() const
{
    for (const Entry& e : entries_)
        if (e.kind != Dropped)
            return true;
    return false;
}

void ChangeLog::clear() noexcept
{
    entries_.clear();
    byId_.clear();
    order.clear();
    ordered = true;
    mark_.reset();
}

void ChangeLog::mark()
{
    mark_ = Mark{entries_.size(), {}};
}

void ChangeLog::remember(size_t index)
{
    if (mark_ && index < mark_->size)
        mark_->before.try_emplace(index, entries_[index]);
}

bool ChangeLog::rollBack()
{
    if (!mark_)
        return false;
    Mark m = std::move(*mark_);
    mark_.reset();
    // With no new entries and nothing saved, the log already stands as it did at the mark, and the
    // return value reports no change.
    if (entries_.size() == m.size && m.before.empty())
        return false;
    for (size_t i = m.size; i < entries_.size(); ++i)
        byId_.erase(entries_[i].id);
    entries_.erase(entries_.begin() + std::ptrdiff_t(m.size), entries_.end());
    for (auto& [index, entry] : m.before)
        entries_[index] = std::move(entry);
    // Ids are not given out again: a row that went keeps its id unused.
    order.clear();
    ordered = false;
    return true;
}

}  // namespace db

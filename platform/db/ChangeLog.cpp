#include "platform/db/ChangeLog.h"

namespace db {

qint64 ChangeLog::insert(const std::vector<QVariant>& values)
{
    const qint64 id = nextId_--;
    byId_[id] = entries_.size();
    entries_.push_back(Entry{Inserted, id, {}, values});
    return id;
}

void ChangeLog::update(qint64 id, const std::vector<QVariant>& original, const std::vector<QVariant>& values)
{
    auto it = byId_.find(id);
    if (it != byId_.end()) {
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
    Entry& e = entries_[it->second];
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
}

}  // namespace db

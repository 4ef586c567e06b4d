// The change log of a table in cached-updates mode: pending inserts, changes (with the values as they
// were first read) and deletes, in the order first touched. Rows waiting to be inserted have negative ids.
#pragma once

#include <QVariant>
#include <optional>
#include <unordered_map>
#include <vector>

namespace db {

class ChangeLog {
public:
    enum Kind { Inserted, Modified, Deleted, Dropped };   // Dropped: inserted, then deleted again
    struct Entry {
        Kind kind;
        qint64 id;
        std::vector<QVariant> original, current;
        qint64 storedId = 0;                               // id given by the apply of an insert
    };

    qint64 insert(const std::vector<QVariant>& values);
    void update(qint64 id, const std::vector<QVariant>& original, const std::vector<QVariant>& values);
    void remove(qint64 id, const std::vector<QVariant>& original);
    const Entry* find(qint64 id) const;
    bool pending() const;
    bool empty() const { return entries_.empty(); }
    std::vector<Entry>& entries() { return entries_; }
    const std::vector<Entry>& entries() const { return entries_; }
    void clear() noexcept;   // also drops the mark

    // A point to come back to: rollBack() puts the log back as it stood at mark(), dropMark() keeps
    // what came since. An entry changed after the mark is copied once, when first changed, so a mark
    // costs what changes after it, never the size of the log. One mark at a time.
    void mark();
    bool rollBack();   // true when the log changed since the mark
    void dropMark() noexcept { mark_.reset(); }

    // The entries present in the view (inserted or changed) in the view's key order, kept by the table
    // as it logs; `ordered` false when the order changed and it is to be sorted again.
    std::vector<size_t> order;
    bool ordered = true;

private:
    void remember(size_t index);   // entry `index` as it stood at the mark, before it changes

    struct Mark {
        size_t size = 0;
        std::unordered_map<size_t, Entry> before;
    };
    std::optional<Mark> mark_;
    std::vector<Entry> entries_;
    std::unordered_map<qint64, size_t> byId_;
    qint64 nextId_ = -1;
};

}  // namespace db

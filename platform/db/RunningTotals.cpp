/*
 * Keeps one total per part over a dataset's view without rereading unchanged rows. A Stamp built
 * from the dataset's view version, filter flag, content stamp and connection generation decides
 * whether the last walk still holds. If it does, only the ids in dirty_ are redone: each old part
 * is subtracted and the row's new part is added. If it does not, walk rereads the view and
 * rebuilds parts_ by row id. The dataset reaches in through totals_ (attach) and rowTouched, so it
 * must outlive or detach its totals.
 */
#include "platform/db/RunningTotals.h"

#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"

#include <algorithm>
#include <climits>

namespace db {

RunningTotals::~RunningTotals() { attach(nullptr); }

RunningTotals::Stamp RunningTotals::stampOf(const DataSet& ds)
{
    Stamp s;
    // Doubling the version and adding the filter flag makes a filter switch alone change the
    // stamp: version 3 gives 6 unfiltered and 7 filtered.
    s.view = ds.viewVersion_ * 2 + (ds.filtered_ ? 1 : 0);
    s.content = ds.contentStamp_;
    // With no connected database the generation counts as 0.
    s.generation = ds.database_ && ds.database_->connected() ? ds.database_->connection().generation() : 0;
    return s;
}

void RunningTotals::attach(DataSet* ds)
{
    if (dataSet_ == ds)
        return;
    if (dataSet_)
        std::erase(dataSet_->totals_, this);
    dataSet_ = ds;
    if (dataSet_)
        dataSet_->totals_.push_back(this);
    forget();
}

void RunningTotals::dataSetGone() noexcept
{
    dataSet_ = nullptr;
    forget();
}

void RunningTotals::forget() noexcept
{
    valid_ = false;
    parts_.clear();
    dirty_.clear();
}

const std::vector<money::Scaled>& RunningTotals::over(DataSet& ds, size_t count, const Parts& parts)
{
    ds.checkActive();
    attach(&ds);
    const Stamp now = stampOf(ds);
    // A different count also forces a walk, since every stored part has the old count's length.
    if (!valid_ || !(now == stamp_) || totals_.size() != count) {
        walk(ds, count, parts);
        return totals_;
    }
    try {
        std::vector<money::Scaled> part(count);
        for (const qint64 id : dirty_) {
            // The old part is taken out first, so a row that is now deleted or filtered out simply
            // stays out of the totals.
            if (auto it = parts_.find(id); it != parts_.end()) {
                for (size_t i = 0; i < count; ++i)
                    totals_[i] -= it->second[i];
                parts_.erase(it);
            }
            DataSet::Row row;
            if (!ds.fetchById(id, row) || !ds.acceptRow(row))
                continue;   // deleted, or no longer in the view
            std::fill(part.begin(), part.end(), money::Scaled());
            ds.visitRow(row, [&](const Bookmark&) { parts(part); });
            for (size_t i = 0; i < count; ++i)
                totals_[i] += part[i];
            parts_.emplace(id, part);
        }
    } catch (...) {
        // The totals may be half adjusted here, so everything is dropped and the next call walks.
        forget();
        throw;
    }
    dirty_.clear();
    // Parts that write through the dataset change its stamp, so the adjusted totals cannot be
    // trusted again.
    if (!(stampOf(ds) == now))
        valid_ = false;   // a visit wrote something: walk next time
    return totals_;
}

void RunningTotals::walk(DataSet& ds, size_t count, const Parts& parts)
{
    forget();
    // The stamp is taken before reading, so a walk whose visits change the dataset leaves valid_
    // false.
    const Stamp before = stampOf(ds);
    totals_.assign(count, money::Scaled());
    std::vector<money::Scaled> part(count);
    try {
        ds.readRows({}, INT_MAX, [&](const Bookmark& row) {
            std::fill(part.begin(), part.end(), money::Scaled());
            parts(part);
            for (size_t i = 0; i < count; ++i)
                totals_[i] += part[i];
            parts_[row.id] = part;
        });
    } catch (...) {
        forget();
        throw;
    }
    stamp_ = before;
    valid_ = stampOf(ds) == before;
}

}  // namespace db

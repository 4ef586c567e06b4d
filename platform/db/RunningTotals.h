// Totals over the rows of a dataset's view, kept by difference: a document's header sums its lines after
// every line post, and walking all lines each time makes the document cost the square of its lines.
// A row posted or deleted through the dataset is visited again (as readRows shows it) and its part put
// in place of the one it had; every other row keeps its part. Whatever else may change what the view
// holds (open or close, the master's move, a range, a filter, the order, a refresh, an applied or
// discarded log, a write through the connection) makes the next call walk the whole view, so the totals
// are always the ones a walk would give. A filter in code is asked about the rows it is shown; its answer
// for a row that did not change is taken to hold until the view changes (a document's own lines: the
// header's state moves its detail anyway).
//   db::RunningTotals totals;   // one per sum, beside the dataset it sums
//   const auto& sums = totals.over(lines, 2, [&](std::vector<money::Scaled>& part) {
//       part[0] = money::Scaled(lines.field(u"Amount").asFloat()); ... });
// `parts` fills the parts of the row the dataset shows (they start at 0); pass the same one every time.
#pragma once

#include "platform/money/Scaled.h"

#include <QtGlobal>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace db {

class DataSet;

class RunningTotals {
public:
    using Parts = std::function<void(std::vector<money::Scaled>& part)>;

    RunningTotals() = default;
    ~RunningTotals();
    RunningTotals(const RunningTotals&) = delete;
    RunningTotals& operator=(const RunningTotals&) = delete;

    const std::vector<money::Scaled>& over(DataSet& ds, size_t count, const Parts& parts);
    void forget() noexcept;   // the next call walks the view

private:
    friend class DataSet;
    void attach(DataSet* ds);
    void walk(DataSet& ds, size_t count, const Parts& parts);
    void rowTouched(qint64 id) { dirty_.insert(id); }
    void dataSetGone() noexcept;
    struct Stamp;
    static Stamp stampOf(const DataSet& ds);

    struct Stamp {
        quint64 view = 0, content = 0, generation = 0;
        bool operator==(const Stamp&) const = default;
    };

    DataSet* dataSet_ = nullptr;
    bool valid_ = false;
    Stamp stamp_;
    std::vector<money::Scaled> totals_;
    std::unordered_map<qint64, std::vector<money::Scaled>> parts_;   // by row id
    std::unordered_set<qint64> dirty_;                                 // rows posted or deleted since
};

}  // namespace db

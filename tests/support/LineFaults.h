// Faults in the posting rules of a document line, for the tests of the failed-line repair: a line's post
// or delete that fails in any of its rules leaves the document as it stood before (the line in its state
// with what was typed, the header as it was, every log of the apply set and the saved values unchanged).
#pragma once

#include "data/dmMData.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace testsupport {

// Armed on datasets and fields, throws RuleFault::Failure once, at the n-th write among them, a write
// being a post or delete of a record (thrown before it, the record left in its edit, or after it, the row
// in its log) or an assignment to a field. While it stands the handlers it wraps run as before; gone, they
// are as they were.
class RuleFault {
public:
    struct Failure : std::runtime_error {
        Failure() : std::runtime_error("a posting rule failed (test fault)") {}
    };
    enum class When { BeforeWrite, AfterWrite };

    explicit RuleFault(int nth, When when = When::AfterWrite);
    ~RuleFault();
    RuleFault(const RuleFault&) = delete;
    RuleFault& operator=(const RuleFault&) = delete;

    RuleFault& on(db::DataSet& ds);            // its posts and deletes
    RuleFault& onFieldsOf(db::DataSet& ds);    // assignments to its data fields
    // Everything a line's rules write: the apply set but the header and the lines, the header's and the
    // line's fields.
    RuleFault& onLineRules(TdmMasterData& dm, TdmMasterData::Document document);

    bool fired() const;

private:
    struct State;
    void wrap(db::Handler& handler, bool after);

    std::shared_ptr<State> state_;
    When when_;
    std::vector<std::function<void()>> restore_;
};

// The document as a line's post or delete may change it, a text per part ("line: Insert ItemNo=...",
// "StockSearch: ..." for the view of each dataset of the apply set, "saved values: ...").
QStringList documentState(TdmMasterData& dm, TdmMasterData::Document document);
// The parts of `after` that differ from `before`, each with what it was.
QStringList differences(const QStringList& before, const QStringList& after);

struct FaultedWrites {
    int faults = 0;          // the faults that fired
    QStringList problems;    // what a fault left changed
};
// Posts the document's current line (deletes it when `deleting`) with a fault at the first write of its
// rules, before it and then after it, then at the second write and so on, until the rules write no more
// and the post goes through. Each fault is to leave the document as it stood before the post.
FaultedWrites writeThroughEveryFault(TdmMasterData& dm, TdmMasterData::Document document, bool deleting = false);

}  // namespace testsupport

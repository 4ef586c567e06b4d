/*
 * Arms countdown faults on a document's posting rules and checks that each one leaves the document
 * as it stood. RuleFault replaces dataset post and delete handlers and field change handlers with
 * wrappers that run the old handler and call the shared State::count. That count throws Failure
 * once, at the write where it reaches zero, and the destructor puts every old handler back.
 * documentState renders the line, the header, the rows of the apply set and the saved values as a
 * list of texts, and differences compares two such lists part by part. writeThroughEveryFault
 * takes one snapshot, then tries the line's write under a fault at write 1, 2 and so on, each
 * before and after, comparing every outcome with that snapshot.
 */
#include "tests/support/LineFaults.h"


#include <climits>
#include <utility>

namespace testsupport {

using Doc = TdmMasterData::Document;

struct RuleFault::State {
    int remaining = 0;
    bool fired = false;
    void count()
    {
        // With nth 3 the first two counted writes pass and the third throws. An nth of 0 or less
        // throws at the first write, and once fired every later write passes.
        if (fired || --remaining > 0)
            return;
        fired = true;
        throw Failure();
    }
};

RuleFault::RuleFault(int nth, When when) : state_(std::make_shared<State>()), when_(when)
{
    state_->remaining = nth;
}

RuleFault::~RuleFault()
{
    // Reverse order matters when a handler is wrapped twice: the later wrapper's restore runs
    // first, and the earlier one's restore then puts the original back.
    for (auto it = restore_.rbegin(); it != restore_.rend(); ++it)
        (*it)();
}

bool RuleFault::fired() const
{
    return state_->fired;
}

void RuleFault::wrap(db::Handler& handler, bool after)
{
    db::Handler saved = handler;
    // The wrapper holds State by shared pointer, so any copy of it that other code keeps still has
    // a live counter after this object is gone.
    handler = [state = state_, saved, after](db::DataSet& ds) {
        // Before a write the count runs first, so a throw skips the old handler; after a write the
        // old handler has already run when the count throws.
        if (!after)
            state->count();
        if (saved)
            saved(ds);
        if (after)
            state->count();
    };
    // The handler is captured by reference, so the dataset must outlive this object for the
    // restore to reach it.
    restore_.push_back([&handler, saved = std::move(saved)] { handler = saved; });
}

RuleFault& RuleFault::on(db::DataSet& ds)
{
    const bool after = when_ == When::AfterWrite;
    wrap(after ? ds.afterPost : ds.beforePost, after);
    wrap(after ? ds.afterDelete : ds.beforeDelete, after);
    return *this;
}

RuleFault& RuleFault::onFieldsOf(db::DataSet& ds)
{
    for (db::Field* field : ds.fields()) {
        if (!field->isData())
            continue;
        std::function<void(db::Field&)> saved = field->onChange;
        // Field changes always count after the old handler, whichever When was chosen.
        field->onChange = [state = state_, saved](db::Field& f) {
            if (saved)
                saved(f);
            state->count();
        };
        restore_.push_back([field, saved = std::move(saved)] { field->onChange = saved; });
    }
    return *this;
}

RuleFault& RuleFault::onLineRules(TdmMasterData& dm, Doc document)
{
    db::Table& header = dm.headerOf(document);
    db::Table& lines = dm.linesOf(document);
    // The header and the lines are left out here: only their field assignments count, not their
    // own posts and deletes.
    for (db::DataSet* ds : dm.applySet(document))
        if (ds != &header && ds != &lines)
            on(*ds);
    onFieldsOf(header);
    onFieldsOf(lines);
    return *this;
}

namespace {

QString stateName(db::State state)
{
    switch (state) {
    case db::State::Inactive: return QStringLiteral("Inactive");
    case db::State::Browse: return QStringLiteral("Browse");
    case db::State::Edit: return QStringLiteral("Edit");
    case db::State::Insert: return QStringLiteral("Insert");
    default: return QStringLiteral("other");
    }
}

// The data fields, or every field (the calculated ones computed from what was typed, and with them what
// their computation saves, such as CalcItemDiscount).
QString fieldsText(const db::DataSet& ds, bool allFields = false)
{
    QStringList values;
    for (const db::Field* field : ds.fields())
        if (allFields || field->isData())
            values << field->name() + QLatin1Char('=') + (field->isNull() ? QStringLiteral("null") : field->asString());
    return values.join(QLatin1Char(' '));
}

QString savedValuesText(const TdmMasterDataSavedValues& v)
{
    QStringList parts;
    auto scaled = [&](const char* name, money::Scaled s) {
        parts << QStringLiteral("%1=%2").arg(QLatin1StringView(name)).arg(s.raw());
    };
    auto text = [&](const char* name, const QString& s) { parts << QLatin1StringView(name) + QLatin1Char('=') + s; };
    parts << QStringLiteral("NextItemNo=%1").arg(v.NextItemNo);
    scaled("OldLocalBalance", v.OldLocalBalance);
    text("OldClientCode", v.OldClientCode);
    text("OldVendorCode", v.OldVendorCode);
    scaled("OldArPayTotal", v.OldArPayTotal);
    scaled("OldApPayTotal", v.OldApPayTotal);
    scaled("OldQty", v.OldQty);
    scaled("OldUnitQty", v.OldUnitQty);
    text("OldStockCode", v.OldStockCode);
    text("OldReason", v.OldReason);
    scaled("CalcItemDiscount", v.CalcItemDiscount);
    text("OldInvoiceNo", v.OldInvoiceNo);
    scaled("OldPay", v.OldPay);
    scaled("OldForPay", v.OldForPay);
    scaled("OldClientOpeningBal", v.OldClientOpeningBal);
    scaled("OldVendorOpeningBal", v.OldVendorOpeningBal);
    scaled("OldNetUnitCost", v.OldNetUnitCost);
    scaled("OldOpeningStock", v.OldOpeningStock);
    scaled("OldSOOpening", v.OldSOOpening);
    scaled("OldPOOpening", v.OldPOOpening);
    text("PaymentPeriod", v.PaymentPeriod);
    scaled("OldDeposit", v.OldDeposit);
    return parts.join(QLatin1Char(' '));
}

}  // namespace

QStringList documentState(TdmMasterData& dm, Doc document)
{
    db::Table& header = dm.headerOf(document);
    db::Table& lines = dm.linesOf(document);
    QStringList parts;
    parts << QStringLiteral("line: ") + stateName(lines.state()) + QLatin1Char(' ') + fieldsText(lines, true);
    parts << QStringLiteral("header: ") + stateName(header.state()) + QLatin1Char(' ') + fieldsText(header, true);
    for (db::DataSet* ds : dm.applySet(document)) {
        QStringList rows;
        // Every row read, up to INT_MAX of them, each as its data fields only and joined by " | ".
        ds->readRows({}, INT_MAX, [&](const db::Bookmark&) { rows << fieldsText(*ds); });
        parts << ds->name() + QStringLiteral(": ") + rows.join(QStringLiteral(" | "));
    }
    parts << QStringLiteral("saved values: ") + savedValuesText(dm);
    return parts;
}

QStringList differences(const QStringList& before, const QStringList& after)
{
    QStringList found;
    // A part present in one list only compares against an empty text, so a list that grew reports
    // its new parts with "was" empty.
    for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i) {
        const QString was = before.value(i), is = after.value(i);
        if (was != is)
            found << is + QStringLiteral("\n    was ") + was;
    }
    return found;
}

FaultedWrites writeThroughEveryFault(TdmMasterData& dm, Doc document, bool deleting)
{
    db::Table& line = dm.linesOf(document);
    const QStringList before = documentState(dm, document);
    FaultedWrites result;
    for (int n = 1; n < 500; ++n) {
        for (RuleFault::When when : {RuleFault::When::BeforeWrite, RuleFault::When::AfterWrite}) {
            {
                // The block ends the fault, restoring every handler, before the document is read
                // back and before the next fault is armed.
                RuleFault fault(n, when);
                fault.onLineRules(dm, document);
                try {
                    // Only the fault's own Failure is caught; any other error leaves this
                    // function.
                    deleting ? line.remove() : line.post();
                } catch (const RuleFault::Failure&) {
                }
                // Fewer than n writes were counted, so the write ran without a fault and the line
                // is now posted or deleted for real.
                if (!fault.fired())
                    return result;   // no n-th write: the line went through
            }
            ++result.faults;
            const char* at = when == RuleFault::When::BeforeWrite ? "before" : "after";
            for (const QString& d : differences(before, documentState(dm, document)))
                result.problems << QStringLiteral("fault %1 write %2: %3").arg(QLatin1StringView(at)).arg(n).arg(d);
        }
    }
    // Reached only when every n up to 499 found a write to fault, both before and after.
    result.problems << QStringLiteral("the line's rules never ended");
    return result;
}

}  // namespace testsupport

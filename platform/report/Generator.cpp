/*
 * Turns a report layout into a PageModel. prepare walks every section and band, filing variables
 * and sums by pipeline, section and group, and choosing which fields and page-band values a
 * snapshot holds. generate opens the pipelines that need it and runs one pass, or two when the
 * page count prints, so the second knows the count. traverse walks a section's master-detail
 * chain, emit handles group breaks, resets, calculations and the detail band per record, and
 * generateBand renders components into BandOutputs for the Paginator, recursing into sub-reports.
 * Snapshots and m_override let footers and page bands show values of an earlier moment.
 */
#include "platform/report/Generator.h"
#include "platform/sys/Clock.h"

#include "platform/report/Pipeline.h"
#include "platform/report/Report.h"
#include "platform/report/TextMeasure.h"

#include <QCryptographicHash>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Tolerance in mm when testing whether a component lies at or below a sub-report's bottom.
constexpr double epsilon = 1e-6;

bool contains(const std::vector<Pipeline *> &list, const Pipeline *pipeline)
{
    return std::find(list.begin(), list.end(), pipeline) != list.end();
}

QString refKey(const QString &pipeline, const QString &field)
{
    // The unit separator joins the two names, so distinct pairs give distinct keys as long as
    // neither name contains it.
    return pipeline + QChar(0x1f) + field;
}

// The entry of `key`, or an empty one: a look-up at every record copies nothing.
template <class Map, class Key>
const typename Map::mapped_type &entryOf(const Map &map, const Key &key)
{
    // One function-local static per map type, returned when the key is absent; callers only read
    // it.
    static const typename Map::mapped_type none;
    const auto it = map.constFind(key);
    return it == map.constEnd() ? none : *it;
}

// A DBCalc with the pipeline it reads and a FieldRef that keeps the field's place between records.
struct SumSource
{
    DBCalc *sum;
    Pipeline *source;
    Pipeline::FieldRef field;
};

// What a band's components do when its records arrive.
struct CalcSet
{
    std::vector<Variable *> eachRowResets;
    std::vector<Variable *> calcs;
    std::vector<SumSource> sums;
};

// A band's components split at its sub-reports: segment k ends where sub-report k begins; a
// component below a sub-report (or shifted relative to one) belongs to the segment after it.
struct BandPlan
{
    struct Entry
    {
        Component *component = nullptr;
        int anchor = -1;          // entry in the same segment this one shifts relative to
        // The sub-report this entry is placed below; its top is then measured from that
        // sub-report's bottom.
        SubReport *anchorSub = nullptr;
    };
    std::vector<std::vector<Entry>> segments;
    std::vector<SubReport *> subs;
};

// Components are visited in order of their tops, with equal tops keeping band order. A component
// whose shiftRelativeTo anchor is already placed follows that anchor. Otherwise it goes after the
// last sub-report, in top order, whose bottom is at or above its top.
BandPlan planBand(Band &band)
{
    std::vector<Component *> order;
    for (auto &item : band.items)
        order.push_back(item.get());
    std::stable_sort(order.begin(), order.end(),
                     [](Component *a, Component *b) { return a->rect.top() < b->rect.top(); });
    BandPlan plan;
    for (Component *component : order)
        if (auto *sub = componentCast<SubReport>(component))
            plan.subs.push_back(sub);
    plan.segments.resize(plan.subs.size() + 1);

    QHash<QString, std::pair<int, int>> placed; // name -> (segment, entry)
    for (Component *component : order) {
        BandPlan::Entry entry;
        entry.component = component;
        int segment = 0;
        // An anchor not yet placed (lower in the band, or unknown) is ignored, and the component
        // is placed by position.
        const auto explicitAnchor = component->shiftRelativeTo.isEmpty()
                                        ? placed.constEnd()
                                        : placed.constFind(component->shiftRelativeTo);
        auto subIndex = [&](const Component *c) {
            return int(std::find(plan.subs.begin(), plan.subs.end(), c) - plan.subs.begin());
        };
        if (explicitAnchor != placed.constEnd()) {
            const auto [anchorSegment, anchorEntry] = *explicitAnchor;
            Component *anchor = plan.segments[size_t(anchorSegment)][size_t(anchorEntry)].component;
            // Shifting relative to a sub-report puts the component in the segment after it.
            if (auto *sub = componentCast<SubReport>(anchor)) {
                segment = subIndex(sub) + 1;
                entry.anchorSub = sub;
            } else {
                segment = anchorSegment;
                entry.anchor = anchorEntry;
            }
        } else {
            for (SubReport *sub : plan.subs)
                if (sub != component && sub->rect.bottom() <= component->rect.top() + epsilon) {
                    segment = subIndex(sub) + 1;
                    entry.anchorSub = sub;
                }
        }
        if (auto *sub = componentCast<SubReport>(component)) {
            // Sub-reports print one below the other, in the order of their tops.
            const int own = subIndex(sub);
            // Example: sub-reports A and B, B's own index 1. Suppose B shifts relative to a label
            // in segment 0. It is then moved to segment 1, loses that anchor and is measured from
            // A's bottom.
            if (segment != own) {
                segment = own;
                entry.anchor = -1;
                entry.anchorSub = own > 0 ? plan.subs[size_t(own - 1)] : nullptr;
            }
        }
        plan.segments[size_t(segment)].push_back(entry);
        // QHash::insert replaces, so with duplicate names the later component is the one found as
        // an anchor.
        placed.insert(component->name, {segment, int(plan.segments[size_t(segment)].size() - 1)});
    }
    return plan;
}

} // namespace

// What prepare derives from the layout for the passes to read. componentNames and bandNames are
// cleared at each pass because they hold indexes into that pass's PageModel.
struct GeneratorTables
{
    QHash<Pipeline *, CalcSet> byPipeline;
    QHash<const Section *, CalcSet> bySection; // calcs over field-source pipelines
    QHash<Pipeline *, std::vector<Variable *>> traversalResets;
    QHash<QString, std::vector<Variable *>> groupResets;
    QHash<QString, std::vector<DBCalc *>> groupSums;
    QHash<const Section *, std::vector<DBCalc *>> sectionSums; // sub-report sums restart per instance
    std::vector<Variable *> variables;
    std::vector<Variable *> reportStartResets;
    std::vector<DBCalc *> sums;
    // Fields that page bands and group footers show; a field's position here is its index in every
    // snapshot.
    std::vector<std::pair<Pipeline *, Pipeline::FieldRef>> refs;
    QHash<QString, int> refIndex;
    QHash<const Component *, FieldSource> fieldSources; // found at a component's first print
    QHash<const Band *, BandPlan> plans;
    QHash<QString, QString> captions;
    QHash<const Component *, quint32> componentNames;
    QHash<const Band *, quint32> bandNames;
    // Details traversed by a sub-report of a detail band: a master record whose skipping detail is
    // empty is left out.
    QHash<Pipeline *, std::vector<Pipeline *>> skipChecks;
    // Sums and variables of the page bands: their values join the snapshot after the fields.
    QHash<const Component *, int> pageValueIndex;
    std::vector<Component *> pageValues;
    bool usesPageCount = false;
};

// One section's traversal state. chain runs from the outermost master walked here to the section's
// own pipeline. childDriven adds those to the pipelines already driven outside and is handed to
// sub-reports. breakValues hold each group's current value, and started is set at the first
// emitted record.
struct Generator::SectionRun
{
    Section &section;
    double x;
    std::vector<Pipeline *> chain;
    std::vector<Pipeline *> childDriven;
    std::vector<FieldSource> breakFields;
    std::vector<QVariant> breakValues;
    bool started = false;
};

Generator::Generator(Report &report)
    : m_report(report), m_tables(std::make_unique<GeneratorTables>()), m_format(report.dateFormats)
{
}

Generator::~Generator() = default;

// Follows master links up from the section's pipeline, putting each in front, and stops at a
// pipeline already driven by an enclosing section or already in the chain. Example: D's master is
// M, M's master is T, and T is driven by the parent, so the chain is [M, D].
std::vector<Pipeline *> Generator::chainOf(Section &section, const std::vector<Pipeline *> &driven) const
{
    std::vector<Pipeline *> chain;
    Pipeline *pipeline = m_report.pipeline(section.pipeline);
    while (pipeline && !contains(driven, pipeline) && !contains(chain, pipeline)) {
        chain.insert(chain.begin(), pipeline);
        pipeline = pipeline->master;
    }
    return chain;
}

void Generator::prepare()
{
    GeneratorTables &t = *m_tables;
    struct Found
    {
        Component *component;
        const Section *section;
        Pipeline *innermost;
    };
    std::vector<Found> found;
    QSet<Pipeline *> traversed;

    // perRecord: the section prints once per record of its master (a sub-report in a detail band).
    // Only such a sub-report may leave out master records; one in a title, summary, group or page
    // band prints once per occasion and never decides which records print.
    std::function<void(Section &, const std::vector<Pipeline *> &, bool)> collect =
        [&](Section &section, const std::vector<Pipeline *> &driven, bool perRecord) {
            const std::vector<Pipeline *> chain = chainOf(section, driven);
            for (Pipeline *p : chain)
                traversed.insert(p);
            // The chain's first pipeline is the one whose master lies outside; registering it
            // under that master lets walk skip master records where it has no rows.
            if (perRecord && !chain.empty() && chain.front()->master && chain.front()->skipWhenNoRecords)
                t.skipChecks[chain.front()->master].push_back(chain.front());
            std::vector<Pipeline *> childDriven = driven;
            childDriven.insert(childDriven.end(), chain.begin(), chain.end());
            // With no chain (no pipeline, or one already driven outside), the section's own
            // pipeline, possibly null, stands in for calculations that name none.
            Pipeline *innermost = chain.empty() ? m_report.pipeline(section.pipeline) : chain.back();
            auto visitBand = [&](Band &band) {
                for (auto &item : band.items) {
                    found.push_back({item.get(), &section, innermost});
                    if (auto *sub = componentCast<SubReport>(item.get()))
                        collect(*sub->child, childDriven, &band == &section.detail);
                }
            };
            visitBand(section.title);
            for (Group &group : section.groups) {
                visitBand(group.header);
                visitBand(group.footer);
            }
            visitBand(section.detail);
            visitBand(section.summary);
            // Page bands belong to the main section only, so their components are collected once.
            if (&section == &m_report.main)
                for (Band *band : {&m_report.pageStyle, &m_report.pageHeader, &m_report.pageFooter})
                    visitBand(*band);
        };
    collect(m_report.main, {}, false);

    auto pipelineFor = [&](const QString &name, Pipeline *fallback) {
        return name.isEmpty() ? fallback : m_report.pipeline(name);
    };
    for (const Found &f : found) {
        if (auto *variable = componentCast<Variable>(f.component)) {
            t.variables.push_back(variable);
            Pipeline *calc = pipelineFor(variable->calcPipeline, f.innermost);
            CalcSet *set = nullptr;
            // A per-record variable is filed under its pipeline when some section walks that
            // pipeline. Otherwise it is filed under its section, which fires it at each of its own
            // records. Other timings get no calc set.
            if (variable->calcOn == Timing::Traversal || variable->calcOn == Timing::BeforeEachRow)
                set = traversed.contains(calc) ? &t.byPipeline[calc] : &t.bySection[f.section];
            if (set)
                set->calcs.push_back(variable);
            switch (variable->resetOn) {
            case Timing::ReportStart:
                t.reportStartResets.push_back(variable);
                break;
            case Timing::GroupStart:
                t.groupResets[variable->resetGroup].push_back(variable);
                break;
            case Timing::Traversal: {
                // A reset pipeline that no section walks, or none named, falls back to one reset
                // at report start.
                Pipeline *reset = pipelineFor(variable->resetPipeline, nullptr);
                if (traversed.contains(reset))
                    t.traversalResets[reset].push_back(variable);
                else
                    t.reportStartResets.push_back(variable);
                break;
            }
            case Timing::BeforeEachRow:
                if (set)
                    set->eachRowResets.push_back(variable);
                break;
            case Timing::Never:
                break;
            }
        } else if (auto *sum = componentCast<DBCalc>(f.component)) {
            t.sums.push_back(sum);
            // With no pipeline named, a sum reads its section's innermost pipeline; a sum with no
            // source is never added to.
            Pipeline *source = pipelineFor(sum->pipeline, f.innermost);
            if (source) {
                CalcSet &set = traversed.contains(source) ? t.byPipeline[source] : t.bySection[f.section];
                set.sums.push_back({sum, source, Pipeline::FieldRef(sum->field)});
            }
            // A named group takes the reset. Otherwise a sum in a sub-report section restarts with
            // each instance, and one in the main section only when a pass starts.
            if (!sum->resetGroup.isEmpty())
                t.groupSums[sum->resetGroup].push_back(sum);
            else if (f.section != &m_report.main)
                t.sectionSums[f.section].push_back(sum);
        } else if (auto *system = componentCast<SystemVariable>(f.component)) {
            t.usesPageCount |= system->what == SystemVariable::What::PageCount;
        }
    }

    // Fields whose values page bands and group footers show from the record their page or group ended on.
    auto addRefs = [&](Band &band) {
        for (auto &item : band.items) {
            QString pipelineName, field;
            if (auto *text = componentCast<DBText>(item.get()))
                pipelineName = text->pipeline, field = text->field;
            else if (auto *memo = componentCast<DBMemo>(item.get()))
                pipelineName = memo->pipeline, field = memo->field;
            else if (auto *image = componentCast<Image>(item.get()))
                pipelineName = image->pipeline, field = image->field;
            Pipeline *p = m_report.pipeline(pipelineName);
            const QString key = refKey(pipelineName, field);
            // Each pipeline-field pair is listed once, however many bands show it; components
            // without a field add nothing.
            if (p && !field.isEmpty() && !t.refIndex.contains(key)) {
                t.refIndex.insert(key, int(t.refs.size()));
                t.refs.emplace_back(p, Pipeline::FieldRef(field));
            }
        }
    };
    addRefs(m_report.pageStyle);
    addRefs(m_report.pageHeader);
    addRefs(m_report.pageFooter);
    m_report.forEachSection([&](Section &section) {
        for (Group &group : section.groups)
            addRefs(group.footer);
    });

    // A page band is drawn when its page opens or closes, by which time the next record's
    // calculations may have fired: its sums and variables show the values snapshotted with the
    // band that opened or last filled the page.
    for (Band *band : {&m_report.pageStyle, &m_report.pageHeader, &m_report.pageFooter})
        for (auto &item : band->items)
            if (item->kind() == ComponentKind::DBCalc || item->kind() == ComponentKind::Variable) {
                // Page values are indexed after all field refs, so every snapshot holds the fields
                // first, then these.
                t.pageValueIndex.insert(item.get(), int(t.refs.size() + t.pageValues.size()));
                t.pageValues.push_back(item.get());
            }
}

std::shared_ptr<PageModel> Generator::generate()
{
    prepare();
    // A fixed print time on the report wins. Otherwise the time is read once, so both passes print
    // the same time.
    m_printTime = m_report.printDateTime.isValid() ? m_report.printDateTime : sys::now();

    // Open what is closed; close afterwards only what this run opened.
    std::vector<Pipeline *> opened;
    // Closes the pipelines this run opened even when the run throws, as db::Abort from Cancel
    // does.
    struct CloseGuard
    {
        std::vector<Pipeline *> &list;
        ~CloseGuard()
        {
            for (Pipeline *p : list)
                p->close();
        }
    } guard{opened};
    for (Pipeline *p : m_report.pipelines())
        if (p->openDataSource && !p->isOpen()) {
            p->open();
            opened.push_back(p);
        }

    // The first pass lays out pages without a total. The second gives the Paginator the first
    // pass's count so page-count items can print it, and its model replaces the first.
    if (m_report.twoPass || m_tables->usesPageCount) {
        runPass(0);
        runPass(m_model->pageCount());
    } else {
        runPass(0);
    }
    return m_model;
}

void Generator::runPass(int knownPageCount)
{
    // Each pass starts a fresh model, which is why the interned-name caches below are cleared with
    // it.
    m_model = std::make_shared<PageModel>(m_report.page);
    m_model->setMemoryBudget(m_report.pageMemoryBudget);
    m_tables->componentNames.clear();
    m_tables->bandNames.clear();
    Paginator::PageBands bands;
    bands.style = [this](const SnapshotPtr &context) { return pageBand(m_report.pageStyle, context); };
    bands.header = [this](const SnapshotPtr &context) { return pageBand(m_report.pageHeader, context); };
    bands.footer = [this](const SnapshotPtr &context) { return pageBand(m_report.pageFooter, context); };
    // The footer's room is set aside before its page fills. Only a footer hidden for the whole run
    // gives it up; one its own event hides on some page leaves that page's room blank.
    const Band &footer = m_report.pageFooter;
    bands.footerHeight = footer.visible || footer.beforeGenerate || footer.beforePrint ? footer.height : 0;
    if (m_report.onPageMade)
        bands.pageMade = [this, knownPageCount](int pages) { m_report.onPageMade(pages, knownPageCount); };
    m_paginator = std::make_unique<Paginator>(*m_model, std::move(bands), knownPageCount);
    // Variables and sums are cleared at each pass, so the second starts from the same values as
    // the first.
    resetForRun();
    traverse(m_report.main, m_report.page.marginsMm.left(), {});
    m_paginator->finish();
}

void Generator::resetForRun()
{
    for (Variable *variable : m_tables->variables)
        variable->clear();
    for (DBCalc *sum : m_tables->sums)
        sum->sum = {};
    for (Variable *variable : m_tables->reportStartResets)
        if (variable->onReset)
            variable->onReset(*variable);
    m_lastSnapshot.reset();
    m_pending.clear();
}

void Generator::resetVariable(Variable &variable)
{
    variable.clear();
    if (variable.onReset)
        variable.onReset(variable);
}

void Generator::traverse(Section &section, double x, const std::vector<Pipeline *> &driven)
{
    SectionRun run{section, x, chainOf(section, driven), driven, {}, {}, false};
    run.childDriven.insert(run.childDriven.end(), run.chain.begin(), run.chain.end());
    for (const Group &group : section.groups)
        run.breakFields.push_back(fieldSource(group.pipeline, group.breakField));
    run.breakValues.resize(section.groups.size());
    // Per-instance sums start at zero before the title, so this instance's bands show only its own
    // records.
    for (DBCalc *sum : m_tables->sectionSums.value(&section))
        sum->sum = {};
    generateBand(section.title, x, run.childDriven, {});
    if (!run.chain.empty()) {
        // The enclosing walk's pending arrivals are set aside and restored afterwards, so the
        // inner walk neither fires nor discards them.
        std::vector<Arrival> outer = std::move(m_pending);
        m_pending.clear();
        walk(run, 0);
        m_pending = std::move(outer);
    } else if (section.pipeline.isEmpty()) {
        // A report without a pipeline (the cheque) prints its detail band once.
        generateBand(section.detail, x, run.childDriven, {});
    }
    // Groups close only if a record was emitted, so a pipeline with no records prints no group
    // footers.
    if (run.started)
        closeGroups(run, 0);
    generateBand(section.summary, x, run.childDriven, {});
}

// Walks the chain depth-first, queuing an arrival for each record and descending, and emits the
// detail at the innermost level. A master whose next detail is empty is skipped when that detail
// skips empty masters; otherwise it is emitted alone, with masterOnly set.
void Generator::walk(SectionRun &run, size_t level)
{
    Pipeline *pipeline = run.chain[level];
    for (pipeline->first(); !pipeline->eof(); pipeline->next()) {
        // Arrivals at this level or deeper belong to an earlier record that printed nothing.
        // Example: M1 is queued but all its details are skipped, so at M2 it is dropped and M1's
        // calculations never fire.
        while (!m_pending.empty() && m_pending.back().level >= int(level))
            m_pending.pop_back();
        // The record-change handler runs for every record, including those skipped just below.
        arrive(pipeline);
        if (skippedForSubReport(pipeline))
            continue;
        if (level + 1 < run.chain.size()) {
            Pipeline *detail = run.chain[level + 1];
            if (detail->isEmpty()) {
                // Skipped before being queued, so this master's calculations never fire.
                if (detail->skipWhenNoRecords)
                    continue;
                m_pending.push_back({int(level), pipeline});
                emit(run, true);
                continue;
            }
            m_pending.push_back({int(level), pipeline});
            walk(run, level + 1);
        } else {
            m_pending.push_back({int(level), pipeline});
            emit(run, false);
        }
    }
}

// A master record is skipped if any detail registered by prepare for it has no rows at it.
bool Generator::skippedForSubReport(Pipeline *pipeline) const
{
    for (Pipeline *detail : entryOf(m_tables->skipChecks, pipeline))
        if (detail->isEmpty())
            return true;
    return false;
}

void Generator::arrive(Pipeline *pipeline)
{
    if (pipeline->onRecordChange)
        pipeline->onRecordChange(*pipeline);
}

// Handles one record, or a master alone when masterOnly is set. It finds the outermost group whose
// break value changed and closes groups from there inward, then resets and opens them. It then
// fires calculations and prints the detail band. Example: with groups Region and City, a move from
// (N, A) to (N, B) sets broken to 1, so only City's footer and header print.
void Generator::emit(SectionRun &run, bool masterOnly)
{
    GeneratorTables &t = *m_tables;
    std::vector<Group> &groups = run.section.groups;
    // Per record, so kept off the heap: the group values, the arrivals, a band's items below.
    QVarLengthArray<QVariant, 4> values(groups.size());
    for (size_t i = 0; i < groups.size(); ++i)
        values[i] = fieldValue(run.breakFields[i]);
    size_t broken = groups.size();
    // Before the first record every group counts as broken, so all headers print.
    for (size_t i = 0; i < groups.size(); ++i)
        if (!run.started || values[i] != run.breakValues[i]) {
            broken = i;
            break;
        }
    // The old groups close before anything of the new record fires, so their footers show their own totals.
    if (run.started && broken < groups.size())
        closeGroups(run, broken);

    // Copied out, then cleared. Resets of pipelines that arrived run before the group headers
    // below, so a header sees those variables cleared.
    const QVarLengthArray<Arrival, 8> arrivals(m_pending.begin(), m_pending.end());
    m_pending.clear(); // its room kept for the next record
    for (const Arrival &arrival : arrivals)
        for (Variable *variable : entryOf(t.traversalResets, arrival.pipeline))
            resetVariable(*variable);

    for (size_t i = broken; i < groups.size(); ++i) {
        Group &group = groups[i];
        run.breakValues[i] = values[i];
        for (DBCalc *sum : entryOf(t.groupSums, group.name))
            sum->sum = {};
        for (Variable *variable : entryOf(t.groupResets, group.name))
            resetVariable(*variable);
        // Opens a keep that closeGroups ends after this group's footer, in nested order.
        if (group.keepTogether)
            m_paginator->beginKeep();
        generateBand(group.header, run.x, run.childDriven, {group.newPage, group.resetPageNumber});
    }
    run.started = true;

    // Only page bands read it, and only if they show sums or variables.
    const SnapshotPtr beforeCalcs = t.pageValues.empty() || masterOnly ? SnapshotPtr() : takeSnapshot();
    // Resets run first, then calculation handlers, then sums. A value that is not a finite number
    // is left out of a sum, and one too large for Scaled throws std::range_error.
    auto fire = [this](CalcSet &set) {
        for (Variable *variable : set.eachRowResets)
            resetVariable(*variable);
        for (Variable *variable : set.calcs)
            if (variable->onCalc)
                variable->onCalc(*variable);
        for (SumSource &s : set.sums) {
            DBCalc *sum = s.sum;
            const QVariant value = s.source->fieldValue(s.field);
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (ok && std::isfinite(number))
                sum->sum += money::Scaled(number);
        }
    };
    // Each arrived pipeline fires its own set, in queue order, outermost first.
    for (const Arrival &arrival : arrivals) {
        auto it = t.byPipeline.find(arrival.pipeline);
        if (it != t.byPipeline.end())
            fire(*it);
    }
    // Then calculations over pipelines no section walks, once per record of this section.
    auto fieldSource = t.bySection.find(&run.section);
    if (fieldSource != t.bySection.end())
        fire(*fieldSource);

    if (masterOnly)
        takeSnapshot(); // the record's context for its group's footer, though no band prints for it
    else
        generateBand(run.section.detail, run.x, run.childDriven, {}, {}, beforeCalcs);
}

void Generator::closeGroups(SectionRun &run, size_t from)
{
    // Closes from the innermost group out to `from`. Each footer gets the last snapshot, so it
    // shows its group's last record with the sums as they stand now.
    for (size_t i = run.section.groups.size(); i-- > from;) {
        Group &group = run.section.groups[i];
        generateBand(group.footer, run.x, run.childDriven, {}, m_lastSnapshot);
        if (group.keepTogether)
            m_paginator->endKeep();
    }
}

FieldSource Generator::fieldSource(const QString &pipeline, const QString &field) const
{
    // snapshotIndex is the field's place in snapshots, or -1 when no page band or group footer
    // shows it; such a field is always read live.
    return {m_report.pipeline(pipeline), Pipeline::FieldRef(field), m_tables->refIndex.value(refKey(pipeline, field), -1)};
}

FieldSource &Generator::fieldSource(const Component &component, const QString &pipeline, const QString &field)
{
    auto &sources = m_tables->fieldSources;
    auto it = sources.find(&component);
    // Found once per component, at its first print, and reused for every later record.
    if (it == sources.end())
        it = sources.insert(&component, fieldSource(pipeline, field));
    return *it;
}

QVariant Generator::fieldValue(FieldSource &source) const
{
    // While a band renders from a context, a snapshotted field reads its snapshot value instead of
    // the pipeline.
    if (m_override && source.snapshotIndex >= 0)
        return (*m_override)[size_t(source.snapshotIndex)];
    return source.pipeline ? source.pipeline->fieldValue(source.field) : QVariant();
}

QVariant Generator::calculatedValue(const Component &component) const
{
    // Page-band sums and variables read their snapshotted value while a context is set; all others
    // read their live value.
    if (m_override) {
        const auto it = m_tables->pageValueIndex.constFind(&component);
        if (it != m_tables->pageValueIndex.constEnd())
            return (*m_override)[size_t(*it)];
    }
    if (component.kind() == ComponentKind::DBCalc)
        return static_cast<const DBCalc &>(component).value();
    return static_cast<const Variable &>(component).value();
}

// Builds the values for this moment. Fields are copied from `fields` when given, else read live,
// and page values are always read live with the override lifted. A snapshot equal to the previous
// one reuses its pointer, so consecutive bands share it.
SnapshotPtr Generator::takeSnapshot(const Snapshot *fields)
{
    GeneratorTables &t = *m_tables;
    Snapshot values;
    values.reserve(t.refs.size() + t.pageValues.size());
    if (fields)
        values.assign(fields->begin(), fields->begin() + qsizetype(t.refs.size()));
    else
        for (auto &[pipeline, field] : t.refs)
            values.push_back(pipeline->fieldValue(field));
    const Snapshot *savedOverride = m_override;
    // Lifted so the page values come from the sums and variables themselves, not from the snapshot
    // being overridden.
    m_override = nullptr;
    for (const Component *component : t.pageValues)
        values.push_back(calculatedValue(*component));
    m_override = savedOverride;
    if (!m_lastSnapshot || *m_lastSnapshot != values)
        m_lastSnapshot = std::make_shared<const Snapshot>(std::move(values));
    return m_lastSnapshot;
}

QString Generator::caption(const QString &key)
{
    // With no translate function set, keys print as they stand; each translation is cached per key
    // in the tables.
    if (!m_report.translate)
        return key;
    auto it = m_tables->captions.constFind(key);
    if (it == m_tables->captions.constEnd())
        it = m_tables->captions.insert(key, m_report.translate(key));
    return *it;
}

// Renders the components of one band segment into page items.
class Generator::ComponentRenderer
{
public:
    ComponentRenderer(Generator &generator, quint32 band, double x, std::vector<PageItem> &out)
        : g(generator), m_band(band), m_x(x), m_out(out)
    {
    }

    // Returns the component's printed height (its design height unless it grew).
    double render(Component &c, double top)
    {
        // A hidden component prints nothing but keeps its design height, so components shifted
        // relative to it keep their place.
        if (!c.visible)
            return c.rect.height();
        switch (c.kind()) {
        case ComponentKind::Label: {
            auto &label = static_cast<Label &>(c);
            return text(c, top, label.translate ? g.caption(label.caption) : label.caption, label.wordWrap);
        }
        case ComponentKind::DBText: {
            auto &field = static_cast<DBText &>(c);
            return text(c, top,
                        g.m_format(g.fieldValue(g.fieldSource(c, field.pipeline, field.field)), field.displayFormat,
                                   field.blankWhenZero),
                        field.wordWrap);
        }
        case ComponentKind::DBMemo: {
            auto &memo = static_cast<DBMemo &>(c);
            return text(c, top, g.fieldValue(g.fieldSource(c, memo.pipeline, memo.field)).toString(), true);
        }
        case ComponentKind::DBCalc: {
            auto &sum = static_cast<DBCalc &>(c);
            return text(c, top,
                        g.m_format(g.calculatedValue(c), sum.displayFormat, sum.blankWhenZero),
                        false);
        }
        case ComponentKind::Variable: {
            auto &variable = static_cast<Variable &>(c);
            return text(c, top,
                        g.m_format(g.calculatedValue(c), variable.displayFormat, variable.blankWhenZero),
                        false);
        }
        case ComponentKind::SystemVariable:
            return system(static_cast<SystemVariable &>(c), top);
        case ComponentKind::Image:
            return image(static_cast<Image &>(c), top);
        case ComponentKind::Shape:
            return shape(static_cast<Shape &>(c), top);
        case ComponentKind::SubReport:
            // generateBand ends a segment at each sub-report and pageBand skips them, so neither
            // renders one here.
            return c.rect.height();
        }
        return c.rect.height();
    }

private:
    PageItem &item(Component &c, PageItem::Kind kind, double top, double height)
    {
        PageItem &result = m_out.emplace_back();
        result.kind = kind;
        result.component = componentName(c);
        result.band = m_band;
        result.x = float(m_x + c.rect.left());
        result.y = float(top);
        result.width = float(c.rect.width());
        result.height = float(height);
        return result;
    }

    // Each component's name is interned in the pass's model once and then found by address.
    quint32 componentName(const Component &c)
    {
        auto &names = g.m_tables->componentNames;
        auto it = names.constFind(&c);
        if (it == names.constEnd())
            it = names.insert(&c, g.m_model->intern(c.name));
        return *it;
    }

    double text(Component &c, double top, const QString &value, bool wrap)
    {
        // Empty text adds no item but still takes the design height.
        if (value.isEmpty())
            return c.rect.height();
        // A single line needs no measuring: one item fills the design frame with the component's
        // alignment.
        if (!wrap && !value.contains(QLatin1Char('\n'))) {
            PageItem &out = item(c, PageItem::Kind::Text, top, c.rect.height());
            out.font = g.m_model->fontIndex(c.font);
            out.alignment = quint16(c.alignment);
            out.text = value;
            return c.rect.height();
        }
        TextMeasure &measure = TextMeasure::instance();
        const QStringList lines = measure.wrap(c.font, value, c.rect.width());
        const double lineHeight = measure.lineHeightMm(c.font);
        const quint16 font = g.m_model->fontIndex(c.font);
        // Each wrapped line gets its own top-aligned item, one line height apart; blank lines add
        // none but still take their line.
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].isEmpty())
                continue;
            PageItem &out = item(c, PageItem::Kind::Text, top + i * lineHeight, lineHeight);
            out.font = font;
            out.alignment = quint16((c.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
            out.text = lines[i];
        }
        // Example: three 4 mm lines in a 10 mm frame give 12 mm, so whatever shifts relative to
        // this component moves 2 mm lower.
        return std::max(c.rect.height(), lines.size() * lineHeight);
    }

    double system(SystemVariable &c, double top)
    {
        QString value;
        quint8 flags = 0;
        switch (c.what) {
        case SystemVariable::What::PrintDateTime:
            value = g.m_printTime.toString(c.displayFormat.isEmpty() ? g.m_report.dateFormats.dateTime
                                                                     : c.displayFormat);
            break;
        case SystemVariable::What::PrintDate:
            value = g.m_printTime.date().toString(c.displayFormat.isEmpty() ? g.m_report.dateFormats.date
                                                                            : c.displayFormat);
            break;
        case SystemVariable::What::PageNumber:
            // The number is not known yet, so the item carries %1 and a flag naming what goes in
            // it.
            value = QStringLiteral("%1");
            flags = PageItem::PageNumber;
            break;
        case SystemVariable::What::PageCount:
            value = QStringLiteral("%1");
            flags = PageItem::PageCount;
            break;
        }
        PageItem &out = item(c, PageItem::Kind::Text, top, c.rect.height());
        out.font = g.m_model->fontIndex(c.font);
        out.alignment = quint16(c.alignment);
        out.text = value;
        out.flags = flags;
        return c.rect.height();
    }

    double image(Image &c, double top)
    {
        // A blob is known by its digest (a logo on every page is stored once), a picture set by
        // code by its cache key; neither keeps a second copy of the bytes.
        qint32 index = -1;
        if (!c.field.isEmpty()) {
            const QByteArray bytes = g.fieldValue(g.fieldSource(c, c.pipeline, c.field)).toByteArray();
            if (!bytes.isEmpty())
                index = g.m_model->addImage('b' + QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256),
                                            [&bytes] { return QImage::fromData(bytes); });
        } else if (!c.picture.isNull()) {
            const qint64 key = c.picture.cacheKey();
            index = g.m_model->addImage('p' + QByteArray(reinterpret_cast<const char *>(&key), sizeof key),
                                        [&c] { return c.picture; });
        }
        if (index < 0)
            return c.rect.height();
        const QSizeF size = g.m_model->imageSize(index);
        QRectF frame(m_x + c.rect.left(), top, c.rect.width(), c.rect.height());
        // Example: a 40 x 20 mm frame and a 200 x 200 picture give scale min(0.2, 0.1) = 0.1. The
        // image is then 20 x 20 mm, centred with 10 mm free on the left and on the right.
        if (c.keepAspect && size.width() > 0 && size.height() > 0) {
            const double scale = std::min(frame.width() / size.width(), frame.height() / size.height());
            const QSizeF fitted = size * scale;
            frame = QRectF(frame.center().x() - fitted.width() / 2, frame.center().y() - fitted.height() / 2,
                           fitted.width(), fitted.height());
        }
        PageItem &out = item(c, PageItem::Kind::Image, frame.top(), frame.height());
        out.x = float(frame.left());
        out.width = float(frame.width());
        out.image = index;
        // The design height is returned, not the fitted one, so a picture never makes its band
        // grow.
        return c.rect.height();
    }

    double shape(Shape &c, double top)
    {
        PageItem::Kind kind = PageItem::Kind::Rectangle;
        if (c.form == Shape::Form::HorizontalLine)
            kind = PageItem::Kind::HorizontalLine;
        else if (c.form == Shape::Form::VerticalLine)
            kind = PageItem::Kind::VerticalLine;
        item(c, kind, top, c.rect.height()).pen = float(c.penMm);
        return c.rect.height();
    }

    Generator &g;
    quint32 m_band;
    double m_x;
    std::vector<PageItem> &m_out;
};

// Runs the band's handlers, takes a snapshot, then prints the band one segment at a time. Each
// segment becomes one BandOutput for the Paginator, and the sub-report ending it is traversed
// next, so the child's output comes between segments. Only the first segment carries page-break
// flags and the opening context.
void Generator::generateBand(Band &band, double x, const std::vector<Pipeline *> &driven, Flags flags,
                             const SnapshotPtr &context, const SnapshotPtr &opening)
{
    if (band.beforeGenerate)
        band.beforeGenerate(band);
    if (band.beforePrint)
        band.beforePrint(band);
    // Taken also for a band that prints nothing, so that a group footer after it shows this record.
    // A given context keeps its fields (a footer shows its group's record) but not its sums.
    const SnapshotPtr ownContext = takeSnapshot(context.get());
    const bool flagged = flags.newPage || flags.resetPageNumber;
    // A hidden or empty band still passes on a page break or page-number reset, through an
    // item-less marker.
    if (!band.visible || (band.items.empty() && band.height <= 0)) {
        if (flagged) {
            BandOutput marker;
            marker.context = ownContext;
            marker.newPageBefore = flags.newPage;
            marker.resetPageNumber = flags.resetPageNumber;
            m_paginator->place(std::move(marker));
        }
        return;
    }
    const Snapshot *savedOverride = m_override;
    // A band given a context renders from its own snapshot of it; a band without one reads live
    // values.
    m_override = context ? ownContext.get() : nullptr;

    auto planIt = m_tables->plans.find(&band);
    if (planIt == m_tables->plans.end())
        planIt = m_tables->plans.insert(&band, planBand(band));
    const BandPlan &plan = *planIt;
    auto bandIt = m_tables->bandNames.constFind(&band);
    if (bandIt == m_tables->bandNames.constEnd())
        bandIt = m_tables->bandNames.insert(&band, m_model->intern(band.name));

    for (size_t s = 0; s < plan.segments.size(); ++s) {
        const auto &entries = plan.segments[s];
        SubReport *endingSub = s < plan.subs.size() ? plan.subs[s] : nullptr;
        BandOutput output;
        output.items.reserve(entries.size());
        output.context = ownContext;
        if (s == 0) {
            output.newPageBefore = flags.newPage;
            output.resetPageNumber = flags.resetPageNumber;
            output.openingContext = opening;
        }
        ComponentRenderer renderer(*this, *bandIt, x, output.items);
        QVarLengthArray<double, 16> bottoms(entries.size(), 0);
        double segmentBottom = 0;
        double subTop = 0;
        for (size_t e = 0; e < entries.size(); ++e) {
            const BandPlan::Entry &entry = entries[e];
            Component &c = *entry.component;
            double top = c.rect.top();
            // Example: the anchor's design bottom is 10 and its grown bottom 16, and this
            // component is designed at top 12. It then prints at 18, keeping the 2 mm gap.
            if (entry.anchor >= 0) {
                const Component &anchor = *entries[size_t(entry.anchor)].component;
                top = bottoms[size_t(entry.anchor)] + (c.rect.top() - anchor.rect.bottom());
            } else if (entry.anchorSub) {
                // The segment starts where the child report ended, so the top is measured from the
                // sub-report's bottom.
                top = std::max(0.0, c.rect.top() - entry.anchorSub->rect.bottom());
            }
            // The ending sub-report prints nothing here; its top only sets how far this segment
            // reaches.
            if (&c == endingSub) {
                subTop = top;
                bottoms[e] = top;
                continue;
            }
            bottoms[e] = top + renderer.render(c, top);
            segmentBottom = std::max(segmentBottom, bottoms[e]);
        }
        if (endingSub) {
            // A segment ending at a sub-report reaches down to its top, even when its components
            // end higher.
            output.height = std::max(segmentBottom, subTop);
        } else if (plan.subs.empty()) {
            output.height = std::max(segmentBottom, band.height);
        } else {
            // The last segment keeps the band's height below the last sub-report: a 30 mm band
            // whose last sub-report ends at 20 gives at least 10 mm.
            output.height = std::max(segmentBottom, band.height - plan.subs.back()->rect.bottom());
        }
        m_paginator->place(std::move(output));
        if (endingSub && endingSub->visible) {
            // The child runs under the caller's override, not this band's context; this band's is
            // restored for the next segment.
            m_override = savedOverride;
            traverse(*endingSub->child, x + endingSub->rect.left(), driven);
            m_override = context ? ownContext.get() : nullptr;
        }
    }
    m_override = savedOverride;
}

// Renders a page band from the given context for the Paginator, which asks for it when a page
// opens or closes. Components print at their design tops, and the band only grows to its lowest
// bottom.
BandOutput Generator::pageBand(Band &band, const SnapshotPtr &context)
{
    if (band.beforeGenerate)
        band.beforeGenerate(band);
    if (band.beforePrint)
        band.beforePrint(band);
    BandOutput output;
    output.context = context;
    if (!band.visible)
        return output; // a hidden header takes no room
    output.height = band.height;
    const Snapshot *savedOverride = m_override;
    m_override = context.get();
    auto bandIt = m_tables->bandNames.constFind(&band);
    if (bandIt == m_tables->bandNames.constEnd())
        bandIt = m_tables->bandNames.insert(&band, m_model->intern(band.name));
    ComponentRenderer renderer(*this, *bandIt, m_report.page.marginsMm.left(), output.items);
    for (auto &item : band.items)
        if (item->kind() != ComponentKind::SubReport)
            output.height = std::max(output.height, item->rect.top() + renderer.render(*item, item->rect.top()));
    m_override = savedOverride;
    return output;
}

} // namespace report

/*
 * Keeps the designer's editing state over a live Report: m_bands is rebuilt from the report after
 * each commit and gives every band an index, and a ComponentRef (band index, item index) names a
 * component through that list. Most edits follow one pattern: snapshot the layout, change the
 * report in place, then commit the snapshot as the undo step, which clears redo, marks the
 * document modified, rebuilds the bands and emits layoutChanged. Undo and redo swap whole layouts
 * through replaceLayout, which also drops selection entries that no longer resolve. A mouse
 * gesture holds its own snapshot from its begin call to endDrag, so the whole gesture commits
 * once. Saving writes only a layout that parses back from its own template text.
 */
#include "platform/report/designer/DesignerDocument.h"

#include "platform/report/Pipeline.h"
#include "platform/report/TemplateFile.h"
#include "platform/report/TemplateLocator.h"
#include "platform/report/designer/DesignProperties.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// commit drops the oldest undo entry once the stack grows past this count, one per commit.
constexpr size_t maxUndoSteps = 200;
// Smallest width or height a resize leaves a component, in millimetres, so a rectangle never
// collapses to zero or turns negative.
constexpr double minSizeMm = 0.5;

// Name prefix and starting size, in millimetres, of a newly added component.
struct Defaults
{
    const char *prefix;
    QSizeF size;
};

// Lines are a Shape too, but get their own prefix and a thin size across the line's direction; the
// trailing return covers a kind outside the switch.
Defaults defaultsFor(ComponentKind kind, Shape::Form form)
{
    switch (kind) {
    case ComponentKind::Label: return {"ppLabel", {30, 5}};
    case ComponentKind::DBText: return {"ppDBText", {30, 5}};
    case ComponentKind::DBMemo: return {"ppDBMemo", {60, 10}};
    case ComponentKind::DBCalc: return {"ppDBCalc", {25, 5}};
    case ComponentKind::Variable: return {"ppVariable", {25, 5}};
    case ComponentKind::SystemVariable: return {"ppSystemVariable", {35, 5}};
    case ComponentKind::Image: return {"ppImage", {30, 30}};
    case ComponentKind::Shape:
        if (form == Shape::Form::HorizontalLine)
            return {"ppLine", {50, 1}};
        if (form == Shape::Form::VerticalLine)
            return {"ppLine", {1, 20}};
        return {"ppShape", {40, 20}};
    case ComponentKind::SubReport: return {"ppSubReport", {100, 10}};
    }
    return {"ppComponent", {30, 5}};
}

// Builds the object for a kind with the values the designer starts from; returns null for a kind
// outside the switch.
std::unique_ptr<Component> newComponent(ComponentKind kind, Shape::Form form)
{
    switch (kind) {
    case ComponentKind::Label: {
        auto label = std::make_unique<Label>();
        label->setText(QStringLiteral("Label"));
        return label;
    }
    case ComponentKind::DBText: return std::make_unique<DBText>();
    case ComponentKind::DBMemo: return std::make_unique<DBMemo>();
    case ComponentKind::DBCalc: {
        auto sum = std::make_unique<DBCalc>();
        sum->displayFormat = QStringLiteral("#,0.00;(#,0.00)");
        sum->alignment = Qt::AlignRight;
        return sum;
    }
    case ComponentKind::Variable: {
        auto variable = std::make_unique<Variable>();
        variable->displayFormat = QStringLiteral("#,0.00;(#,0.00)");
        variable->alignment = Qt::AlignRight;
        // Placed, not programmed: without code it neither calculates nor resets.
        variable->calcOn = Timing::Never;
        return variable;
    }
    case ComponentKind::SystemVariable: return std::make_unique<SystemVariable>();
    case ComponentKind::Image: return std::make_unique<Image>();
    case ComponentKind::Shape: {
        auto shape = std::make_unique<Shape>();
        shape->form = form;
        return shape;
    }
    case ComponentKind::SubReport: {
        auto sub = std::make_unique<SubReport>();
        sub->child->detail.height = 5;
        return sub;
    }
    }
    return nullptr;
}

} // namespace

// State of one mouse gesture from beginDrag or beginBandDrag until endDrag: the layout before the
// gesture, which becomes the undo step, and either each selected component's starting rectangle or
// the dragged band's index and starting height.
struct DesignerDocument::Drag
{
    Layout before;
    std::vector<std::pair<ComponentRef, QRectF>> start;
    int band = -1; // a band's height is dragged, not components
    double height = 0;
};

// The file name is kept without its folder; refresh builds m_bands so band indexes work from the
// start.
DesignerDocument::DesignerDocument(Report &report, DesignerOptions options, QObject *parent)
    : QObject(parent), m_report(report), m_options(std::move(options)),
      m_fileName(QFileInfo(m_options.templateFileName).fileName())
{
    refresh();
}

DesignerDocument::~DesignerDocument() = default;

// Fields given in the options take precedence; otherwise each pipeline of the report lists its own
// field names, in the report's pipeline order.
std::vector<PipelineFields> DesignerDocument::fieldList() const
{
    if (!m_options.fields.empty())
        return m_options.fields;
    std::vector<PipelineFields> list;
    for (Pipeline *pipeline : m_report.pipelines())
        list.push_back({pipeline->name(), pipeline->fieldNames()});
    return list;
}

// Linear search by pointer; -1 when the band is not among m_bands.
int DesignerDocument::bandIndex(const Band *band) const
{
    for (size_t i = 0; i < m_bands.size(); ++i)
        if (m_bands[i].band == band)
            return int(i);
    return -1;
}

int DesignerDocument::detailBand() const
{
    return bandIndex(&m_report.main.detail);
}

// Null when either index is out of range, so a ref kept from an earlier layout can be tested
// before use.
Component *DesignerDocument::component(ComponentRef ref) const
{
    if (ref.band < 0 || ref.band >= int(m_bands.size()))
        return nullptr;
    const auto &items = m_bands[ref.band].band->items;
    return ref.index >= 0 && ref.index < int(items.size()) ? items[ref.index].get() : nullptr;
}

// The first match in band order, then item order; a default ComponentRef when no band holds the
// name.
ComponentRef DesignerDocument::find(const QString &componentName) const
{
    for (size_t b = 0; b < m_bands.size(); ++b) {
        const auto &items = m_bands[b].band->items;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->name == componentName)
                return {int(b), int(i)};
    }
    return {};
}

// Example: with no band selected and a selection whose first entry is in band 3, additions go to
// band 3; with nothing selected, to the detail band.
int DesignerDocument::targetBand() const
{
    if (m_selectedBand >= 0)
        return m_selectedBand;
    if (!m_selection.isEmpty())
        return m_selection.first().band;
    return detailBand();
}

// A ref that resolves to nothing is ignored without a signal. Selecting a component always clears
// a band selection; with toggle a ref already selected is removed, else appended, and without
// toggle the selection becomes just this ref.
void DesignerDocument::select(ComponentRef ref, bool toggle)
{
    if (!component(ref))
        return;
    m_selectedBand = -1;
    if (toggle) {
        if (!m_selection.removeOne(ref))
            m_selection.append(ref);
    } else {
        m_selection = {ref};
    }
    Q_EMIT selectionChanged();
}

void DesignerDocument::selectBand(int band)
{
    m_selection.clear();
    // An out-of-range index selects no band, which leaves the page set-up as the selection.
    m_selectedBand = band >= 0 && band < int(m_bands.size()) ? band : -1;
    Q_EMIT selectionChanged();
}

void DesignerDocument::clearSelection()
{
    m_selection.clear();
    m_selectedBand = -1;
    Q_EMIT selectionChanged();
}

// Rounds to the nearest grid multiple: on a 2 mm grid 7.1 becomes 8 and 6.9 becomes 6. A grid of
// zero or less disables snapping just as snapToGrid off does.
double DesignerDocument::snap(double mm) const
{
    if (!snapToGrid || gridMm <= 0)
        return mm;
    return std::round(mm / gridMm) * gridMm;
}

// Example: components at x 3 and x 10 moved by -5 each go by -3, so the first stops at the left
// edge and both keep their spacing. Only left and top are limited; moving down can grow the band
// through fitBand. Callers commit.
void DesignerDocument::offsetSelection(QPointF delta)
{
    // The selection moves as one: the most a part can go left or up limits the whole.
    for (const ComponentRef &ref : std::as_const(m_selection)) {
        const QRectF r = component(ref)->rect;
        delta.setX(std::max(delta.x(), -r.x()));
        delta.setY(std::max(delta.y(), -r.y()));
    }
    for (const ComponentRef &ref : std::as_const(m_selection)) {
        Component *c = component(ref);
        c->rect.translate(delta);
        fitBand(ref.band, c->rect);
    }
}

// One arrow-key step; the delta is applied as given, without snapping.
void DesignerDocument::moveSelection(QPointF deltaMm)
{
    if (m_selection.isEmpty())
        return;
    Layout before = snapshot();
    offsetSelection(deltaMm);
    commit(std::move(before));
}

// Every selected component changes by the same delta, each dimension floored at minSizeMm on its
// own; positions stay.
void DesignerDocument::resizeSelection(QSizeF deltaMm)
{
    if (m_selection.isEmpty())
        return;
    Layout before = snapshot();
    for (const ComponentRef &ref : std::as_const(m_selection)) {
        Component *c = component(ref);
        c->rect.setWidth(std::max(minSizeMm, c->rect.width() + deltaMm.width()));
        c->rect.setHeight(std::max(minSizeMm, c->rect.height() + deltaMm.height()));
        fitBand(ref.band, c->rect);
    }
    commit(std::move(before));
}

// With nothing selected m_drag stays null, so dragTo and endDrag then do nothing. A second
// beginDrag replaces a drag in progress without committing it.
void DesignerDocument::beginDrag()
{
    if (m_selection.isEmpty())
        return;
    m_drag = std::make_unique<Drag>();
    m_drag->before = snapshot();
    for (const ComponentRef &ref : std::as_const(m_selection))
        m_drag->start.emplace_back(ref, component(ref)->rect);
}

// Each call first restores the starting rectangles, so totalDeltaMm is always measured from the
// start and snapping never accumulates. Resize example on a 1 mm grid: lead at x 10, width 20,
// dragged by 4.6 gives snap(34.6) = 35, a width of 25, so every selected component widens by 5 mm.
void DesignerDocument::dragTo(QPointF totalDeltaMm, bool resize)
{
    if (!m_drag)
        return;
    for (const auto &[ref, rect] : m_drag->start)
        component(ref)->rect = rect;
    // The first selected component snaps to the grid; the others keep their distance to it.
    const QRectF lead = m_drag->start.front().second;
    if (resize) {
        const double w = std::max(minSizeMm, snap(lead.right() + totalDeltaMm.x()) - lead.x());
        const double h = std::max(minSizeMm, snap(lead.bottom() + totalDeltaMm.y()) - lead.y());
        for (const auto &[ref, rect] : m_drag->start) {
            Component *c = component(ref);
            c->rect.setWidth(std::max(minSizeMm, rect.width() + w - lead.width()));
            c->rect.setHeight(std::max(minSizeMm, rect.height() + h - lead.height()));
            fitBand(ref.band, c->rect);
        }
    } else {
        // Example: lead at x 10.3 dragged by 2 gives snap(12.3) = 12, a delta of 1.7 that puts the
        // lead on the grid.
        offsetSelection(QPointF(snap(lead.x() + totalDeltaMm.x()) - lead.x(),
                                snap(lead.y() + totalDeltaMm.y()) - lead.y()));
    }
    Q_EMIT layoutChanged();
}

// The starting height lets each dragBandTo measure from the start and lets endDrag tell whether
// anything changed.
void DesignerDocument::beginBandDrag(int band)
{
    if (band < 0 || band >= int(m_bands.size()))
        return;
    m_drag = std::make_unique<Drag>();
    m_drag->before = snapshot();
    m_drag->band = band;
    m_drag->height = m_bands[band].band->height;
}

// The height is snapped and kept within 0 to 2000 mm; if the page then lacks room for its bands,
// the band goes back to its height at the start of the drag, not its last accepted one.
void DesignerDocument::dragBandTo(double totalDeltaMm)
{
    if (!m_drag || m_drag->band < 0)
        return;
    Band &band = *m_bands[m_drag->band].band;
    band.height = std::clamp(snap(m_drag->height + totalDeltaMm), 0.0, 2000.0);
    if (checkPrintableArea(m_report))
        band.height = m_drag->height;
    Q_EMIT layoutChanged();
}

// m_drag is moved out first, so isDragging is already false when commit emits layoutChanged. A
// gesture that ends where it began leaves no undo step.
void DesignerDocument::endDrag()
{
    if (!m_drag)
        return;
    std::unique_ptr<Drag> drag = std::move(m_drag);
    bool changed = drag->band >= 0 && m_bands[drag->band].band->height != drag->height;
    for (const auto &[ref, rect] : drag->start)
        changed |= component(ref)->rect != rect;
    if (changed)
        commit(std::move(drag->before));
}

// Only ever grows the band, capped at 2000 mm; when the taller band would break the printable
// area, the band keeps its height and the component reaches below it.
void DesignerDocument::fitBand(int band, const QRectF &rect)
{
    // A component that reaches below its band makes the band taller, unless the band would outgrow
    // the body the page header and footer leave.
    Band &b = *m_bands[band].band;
    if (rect.bottom() <= b.height)
        return;
    const double height = b.height;
    b.height = std::min(2000.0, rect.bottom());
    if (checkPrintableArea(m_report))
        b.height = height;
}

// Tries prefix1, prefix2 and so on across the whole report: ppLabel3 when ppLabel1 and ppLabel2
// exist.
QString DesignerDocument::uniqueName(const QString &prefix) const
{
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!m_report.findComponent(name))
            return name;
    }
}

// An invalid band falls back to the detail band. The component is appended, so its index is the
// band's last; the band grows to fit before the commit, and the new component becomes the only
// selection.
ComponentRef DesignerDocument::place(std::unique_ptr<Component> component, int band)
{
    if (band < 0 || band >= int(m_bands.size()))
        band = detailBand();
    Layout before = snapshot();
    Band &target = *m_bands[band].band;
    target.items.push_back(std::move(component));
    const ComponentRef ref{band, int(target.items.size()) - 1};
    fitBand(band, target.items.back()->rect);
    commit(std::move(before));
    m_selectedBand = -1;
    m_selection = {ref};
    Q_EMIT selectionChanged();
    return ref;
}

// The top-left is clamped to zero and snapped. A sub-report stretches from its x to the printable
// width: placed at x 10 on a 190 mm printable width it gets 180 mm.
ComponentRef DesignerDocument::addComponent(ComponentKind kind, int band, QPointF topLeftMm, Shape::Form form)
{
    const Defaults defaults = defaultsFor(kind, form);
    std::unique_ptr<Component> component = newComponent(kind, form);
    component->name = uniqueName(QLatin1String(defaults.prefix));
    component->rect = QRectF(QPointF(snap(std::max(0.0, topLeftMm.x())), snap(std::max(0.0, topLeftMm.y()))),
                             defaults.size);
    if (kind == ComponentKind::SubReport)
        component->rect.setWidth(m_report.page.printableSizeMm().width() - component->rect.x());
    return place(std::move(component), band);
}

// Names the template reader would refuse return an invalid ref before anything is added. The field
// is set after addComponent committed, so undoing the addition takes the field with it.
ComponentRef DesignerDocument::addField(int band, const QString &pipeline, const QString &field, QPointF topLeftMm)
{
    if (!isPlainName(pipeline) || !isPlainName(field))
        return {};
    const ComponentRef ref = addComponent(ComponentKind::DBText, band, topLeftMm);
    auto *text = componentCast<DBText>(component(ref));
    text->pipeline = pipeline;
    text->field = field;
    return ref;
}

// Sorted by band, then index, both descending, so erasing one entry never shifts the index of
// another still to be erased in the same band.
void DesignerDocument::deleteSelection()
{
    if (m_selection.isEmpty())
        return;
    Layout before = snapshot();
    QList<ComponentRef> doomed = m_selection;
    std::sort(doomed.begin(), doomed.end(), [](const ComponentRef &a, const ComponentRef &b) {
        return a.band != b.band ? a.band > b.band : a.index > b.index;
    });
    // Removing a sub-report removes bands after it in the list: take them from the highest index down.
    for (const ComponentRef &ref : doomed) {
        auto &items = m_bands[ref.band].band->items;
        items.erase(items.begin() + ref.index);
    }
    m_selection.clear();
    commit(std::move(before));
    Q_EMIT selectionChanged();
}

// Holds clones, so later edits or deletion of the originals leave the clipboard as copied; copying
// nothing keeps the previous clipboard.
void DesignerDocument::copySelection()
{
    if (m_selection.isEmpty())
        return;
    m_clipboard.clear();
    for (const ComponentRef &ref : std::as_const(m_selection))
        m_clipboard.push_back(component(ref)->clone());
}

// An invalid band falls back to targetBand. The clipboard is cloned again on each paste, so
// pasting twice gives independent copies.
void DesignerDocument::paste(int band)
{
    if (m_clipboard.empty())
        return;
    if (band < 0 || band >= int(m_bands.size()))
        band = targetBand();
    Layout before = snapshot();
    Band &target = *m_bands[band].band;
    QList<ComponentRef> pasted;
    for (const auto &original : m_clipboard) {
        std::unique_ptr<Component> copy = original->clone();
        // Trailing digits are stripped to find the prefix: ppLabel12 becomes ppLabel and takes the
        // next free number; a name of digits only falls back to ppComponent.
        QString prefix = copy->name;
        while (!prefix.isEmpty() && prefix.back().isDigit())
            prefix.chop(1);
        copy->name = uniqueName(prefix.isEmpty() ? QStringLiteral("ppComponent") : prefix);
        // Beside the original, not on top of it.
        copy->rect.translate(2 * gridMm, 2 * gridMm);
        target.items.push_back(std::move(copy));
        pasted.append({band, int(target.items.size()) - 1});
        fitBand(band, target.items.back()->rect);
    }
    commit(std::move(before));
    m_selectedBand = -1;
    m_selection = pasted;
    Q_EMIT selectionChanged();
}

// The checks that need the whole layout: a name held by another component anywhere, a shift target
// that is another component of the same band, and a reset group that exists. Empty text for the
// last two clears the reference and passes; other ids pass here.
DesignResult DesignerDocument::checkReferences(ComponentRef ref, const QString &id, const QVariant &value) const
{
    const QString text = value.toString();
    const Component *self = component(ref);
    if (id == u"name") {
        ComponentRef other = find(text);
        if (other.isValid() && component(other) != self)
            return DesignError{LANG_KEY_IN("ReportDesigner", "NameTaken"), text};
    } else if (id == u"shiftRelativeTo" && !text.isEmpty()) {
        const auto &items = m_bands[ref.band].band->items;
        const bool inBand = std::any_of(items.begin(), items.end(), [&](const auto &item) {
            return item.get() != self && item->name == text;
        });
        if (!inBand)
            return DesignError{LANG_KEY_IN("ReportDesigner", "UnknownComponent"), text};
    } else if (id == u"resetGroup" && !text.isEmpty()) {
        if (!m_report.findGroup(text))
            return DesignError{LANG_KEY_IN("ReportDesigner", "UnknownGroup"), text};
    }
    return {};
}

// References are checked first, then setComponentValue validates and applies; a refusal at either
// point returns before commit, so the snapshot is discarded and no undo step appears.
DesignResult DesignerDocument::setComponentProperty(ComponentRef ref, const QString &id, const QVariant &value)
{
    Component *target = component(ref);
    if (!target)
        return DesignError{LANG_KEY_IN("ReportDesigner", "UnknownComponent"), id};
    if (DesignResult refused = checkReferences(ref, id, value))
        return refused;
    Layout before = snapshot();
    const QString oldName = target->name;
    if (DesignResult refused = setComponentValue(*target, id, value))
        return refused;
    // What shifted relative to the renamed component keeps doing so.
    if (id == u"name")
        for (auto &item : m_bands[ref.band].band->items)
            if (item.get() != target && item->shiftRelativeTo == oldName)
                item->shiftRelativeTo = target->name;
    // A changed size or position may reach below the band.
    fitBand(ref.band, target->rect);
    commit(std::move(before));
    return {};
}

// One component takes the full rules, renames included; several never take a name, which must be
// unique, and get success without any change.
DesignResult DesignerDocument::setSelectionProperty(const QString &id, const QVariant &value)
{
    if (m_selection.size() == 1)
        return setComponentProperty(m_selection.first(), id, value);
    if (m_selection.isEmpty() || id == u"name")
        return {};
    // All or nothing: every selected component that has the property must take the value.
    QList<ComponentRef> targets;
    for (const ComponentRef &ref : std::as_const(m_selection)) {
        Component *c = component(ref);
        if (!findProperty(componentProperties(c->kind()), id))
            continue;
        DesignResult refused = checkReferences(ref, id, value);
        if (!refused)
            refused = setComponentValue(*c->clone(), id, value);
        if (refused)
            return refused;
        targets.append(ref);
    }
    // No selected component has the property: nothing changes and no step is recorded.
    if (targets.isEmpty())
        return {};
    Layout before = snapshot();
    for (const ComponentRef &ref : std::as_const(targets)) {
        // The result is not checked here: the same value already passed on a clone.
        setComponentValue(*component(ref), id, value);
        fitBand(ref.band, component(ref)->rect);
    }
    commit(std::move(before));
    return {};
}

// An invalid band index is reported as a value out of range. When the value is taken but the page
// then lacks room for its bands, the earlier height is put back and the refusal returned without a
// step.
DesignResult DesignerDocument::setBandProperty(int band, const QString &id, const QVariant &value)
{
    if (band < 0 || band >= int(m_bands.size()))
        return DesignError{LANG_KEY_IN("ReportDesigner", "ValueOutOfRange"), id};
    const DesignBand &target = m_bands[band];
    Layout before = snapshot();
    const double height = target.band->height;
    if (DesignResult refused = setBandValue(*target.band, target.group, id, value))
        return refused;
    if (DesignResult refused = checkPrintableArea(m_report)) {
        target.band->height = height;
        return refused;
    }
    commit(std::move(before));
    return {};
}

// The check against the bands runs inside setPageValue, so a refusal returns before commit.
DesignResult DesignerDocument::setPageProperty(const QString &id, const QVariant &value)
{
    Layout before = snapshot();
    if (DesignResult refused = setPageValue(m_report, id, value))
        return refused;
    commit(std::move(before));
    return {};
}

// An ordinary undoable step; afterwards selection entries that no longer resolve are dropped and
// the layoutReplaced callback, when set, is called.
void DesignerDocument::revertToBuiltIn()
{
    Layout before = snapshot();
    m_report.restoreBuiltIn();
    commit(std::move(before));
    dropInvalidSelection();
    if (m_options.layoutReplaced)
        m_options.layoutReplaced();
}

// A new edit starts a new branch, so redo is cleared. refresh runs before layoutChanged so
// listeners see the bands of the new layout.
void DesignerDocument::commit(Layout before)
{
    m_undo.push_back(std::move(before));
    if (m_undo.size() > maxUndoSteps)
        m_undo.erase(m_undo.begin());
    m_redo.clear();
    m_modified = true;
    refresh();
    Q_EMIT layoutChanged();
}

// Assigns only the Layout part of the report; the rest of the Report object stays as it is.
void DesignerDocument::replaceLayout(Layout layout)
{
    static_cast<Layout &>(m_report) = std::move(layout);
    refresh();
    dropInvalidSelection();
    Q_EMIT layoutChanged();
    if (m_options.layoutReplaced)
        m_options.layoutReplaced();
}

// The current layout goes onto redo before the undo entry replaces it. The document counts as
// modified after any undo, even one back to the saved state.
void DesignerDocument::undo()
{
    if (m_undo.empty())
        return;
    m_redo.push_back(snapshot());
    Layout layout = std::move(m_undo.back());
    m_undo.pop_back();
    m_modified = true;
    replaceLayout(std::move(layout));
}

// The mirror of undo: the current layout goes onto the undo stack.
void DesignerDocument::redo()
{
    if (m_redo.empty())
        return;
    m_undo.push_back(snapshot());
    Layout layout = std::move(m_redo.back());
    m_redo.pop_back();
    m_modified = true;
    replaceLayout(std::move(layout));
}

// Band indexes in refs, the selection and drags all refer to this list.
void DesignerDocument::refresh()
{
    m_bands = designBands(m_report);
}

// Signals only when components were dropped; a band selection past the end is cleared without a
// signal.
void DesignerDocument::dropInvalidSelection()
{
    const qsizetype before = m_selection.size();
    m_selection.removeIf([this](const ComponentRef &ref) { return !component(ref); });
    if (m_selectedBand >= int(m_bands.size()))
        m_selectedBand = -1;
    if (m_selection.size() != before)
        Q_EMIT selectionChanged();
}

QString DesignerDocument::savePath() const
{
    return templateSavePath(m_fileName, m_options.dataFolder);
}

namespace {

// The report keeps its built-in layout to itself: restore it into the report, take it out, and move
// the current layout back. Moves keep the report's component objects, and the handlers the dialog
// bound to them, as they were.
Layout builtInLayoutOf(Report &report)
{
    Layout &live = report;
    Layout current = std::move(live);
    // The destructor runs after the return value has been moved out, so the report ends up with
    // its current layout again whether the function returns or restoreBuiltIn throws.
    struct PutBack
    {
        Layout &live;
        Layout &current;
        ~PutBack() { live = std::move(current); }
    } putBack{live, current};
    report.restoreBuiltIn();
    return std::move(live);
}

} // namespace

// Works on a snapshot; the report is only swapped briefly inside builtInLayoutOf. Only a label
// whose name exists in the built-in and that is untranslated in both takes the built-in caption.
Layout DesignerDocument::layoutToSave() const
{
    // A label the built-in layout leaves to the code (not translated) holds what the dialog filled
    // in at its last run, the print range and the like: a template keeps the built-in's text there.
    Layout layout = snapshot();
    Layout builtIn = builtInLayoutOf(m_report);
    layout.forEachComponent([&](Component &component, Band &) {
        auto *label = componentCast<Label>(&component);
        auto *original = label ? componentCast<Label>(builtIn.findComponent(label->name)) : nullptr;
        if (original && !label->translate && !original->translate)
            label->caption = original->caption;
    });
    return layout;
}

// Order: a name is needed, the layout must parse from its own JSON, the file is written, then
// storeTemplate runs. The modified flag clears only when all succeed; storeTemplate's exceptions
// become a save failure.
DesignResult DesignerDocument::save()
{
    const QString path = savePath();
    if (path.isEmpty())
        return DesignError{LANG_KEY_IN("ReportDesigner", "NoTemplateName"), m_fileName};
    const Layout layout = layoutToSave();
    // What cannot be read back is not written: the dialogs would silently fall back to built-in.
    QString reason;
    if (!parseTemplate(templateJson(layout), &reason))
        return DesignError{LANG_KEY_IN("ReportDesigner", "TemplateRefused"), reason};
    if (!writeTemplateFile(layout, path, &reason))
        return DesignError{LANG_KEY_IN("ReportDesigner", "SaveFailed"), reason};
    try {
        storeTemplate(path, m_options.dataFolder);
    } catch (const std::exception &e) {
        return DesignError{LANG_KEY_IN("ReportDesigner", "SaveFailed"), QString::fromUtf8(e.what())};
    }
    m_modified = false;
    return {};
}

// Case-insensitive, so a name differing from the current or the starting template only in case
// still counts as this document's own.
bool DesignerDocument::isOwnTemplateName(const QString &fileName) const
{
    return fileName.compare(m_fileName, Qt::CaseInsensitive) == 0 ||
           fileName.compare(QFileInfo(m_options.templateFileName).fileName(), Qt::CaseInsensitive) == 0;
}

// The trimmed name must be non-empty, without slashes and without a leading dot, so it stays a
// plain file in the same folder. Example: with Invoice.json current, Copy becomes Copy.json. When
// save fails, the earlier file name is restored, so later saves keep the old path.
DesignResult DesignerDocument::saveAs(const QString &fileName)
{
    QString name = fileName.trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.startsWith(u'.'))
        return DesignError{LANG_KEY_IN("ReportDesigner", "NoTemplateName"), fileName};
    if (QFileInfo(name).suffix().isEmpty() && !QFileInfo(m_fileName).suffix().isEmpty())
        name += QLatin1Char('.') + QFileInfo(m_fileName).suffix();
    // Any existing template under a different name blocks the save; the document's own names may
    // be overwritten.
    if (!isOwnTemplateName(name) && !findTemplate(name, m_options.dataFolder, m_options.programFolder).isEmpty())
        return DesignError{LANG_KEY("UsedBy"), name};
    const QString previous = m_fileName;
    m_fileName = name;
    DesignResult result = save();
    if (result)
        m_fileName = previous;
    return result;
}

} // namespace report

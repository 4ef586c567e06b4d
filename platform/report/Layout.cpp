/*
 * Walks a layout's bands in print order and goes into a sub-report's section wherever a band holds
 * a sub-report component. The name lookups and the section list are built on that walk. visitBand
 * and visitSection call each other, so a nested sub-report's bands come right after the band that
 * holds it. The find functions return the first match in that order, or null.
 */
#include "platform/report/Layout.h"

namespace report {

namespace {

void visitSection(Section &section, const std::function<void(Band &)> &visit);

void visitBand(Band &band, const std::function<void(Band &)> &visit)
{
    // The band is visited before its items, so a band that holds a sub-report comes before the
    // sub-report's own bands.
    visit(band);
    for (auto &item : band.items)
        if (auto *sub = componentCast<SubReport>(item.get()))
            visitSection(*sub->child, visit);
}

void visitSection(Section &section, const std::function<void(Band &)> &visit)
{
    visitBand(section.title, visit);
    for (Group &group : section.groups)
        visitBand(group.header, visit);
    visitBand(section.detail, visit);
    // Footers go innermost group first, mirroring the headers above, which go outermost first, so
    // the order is the order the bands print in.
    for (auto it = section.groups.rbegin(); it != section.groups.rend(); ++it)
        visitBand(it->footer, visit);
    visitBand(section.summary, visit);
}

} // namespace

void Layout::forEachBand(const std::function<void(Band &)> &visit)
{
    visitBand(pageStyle, visit);
    visitBand(pageHeader, visit);
    visitSection(main, visit);
    visitBand(pageFooter, visit);
}

void Layout::forEachComponent(const std::function<void(Component &, Band &)> &visit)
{
    forEachBand([&](Band &band) {
        for (auto &item : band.items)
            visit(*item, band);
    });
}

Band *Layout::findBand(const QString &name)
{
    Band *found = nullptr;
    forEachBand([&](Band &band) {
        // forEachBand cannot stop early, so the !found test keeps the first band when two share a
        // name.
        if (!found && band.name == name)
            found = &band;
    });
    return found;
}

Component *Layout::findComponent(const QString &name)
{
    Component *found = nullptr;
    forEachComponent([&](Component &component, Band &) {
        if (!found && component.name == name)
            found = &component;
    });
    return found;
}

void Layout::forEachSection(const std::function<void(Section &)> &visit)
{
    visit(main);
    // Sections of sub-reports nested at any depth are reached too, because forEachComponent walks
    // their bands as well.
    forEachComponent([&](Component &component, Band &) {
        if (auto *sub = componentCast<SubReport>(&component))
            visit(*sub->child);
    });
}

Group *Layout::findGroup(const QString &name)
{
    Group *found = nullptr;
    forEachSection([&](Section &section) {
        for (Group &group : section.groups)
            if (!found && group.name == name)
                found = &group;
    });
    return found;
}

} // namespace report

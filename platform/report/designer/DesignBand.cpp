/*
 * Flattens a Layout into the designer's band list. Each entry holds pointers to the layout's own
 * band, section, group and owning sub-report, so the list is only good while those containers keep
 * their elements.
 */
#include "platform/report/designer/DesignBand.h"

namespace report {

namespace {

// Group headers are added outermost first and footers in reverse, so each group's footer closes
// inside its parent's. With groups A and B the order is: title, A header, B header, detail, B
// footer, A footer, summary.
void addSection(std::vector<DesignBand> &bands, Section &section, SubReport *owner)
{
    using Role = DesignBand::Role;
    bands.push_back({&section.title, Role::Title, &section, nullptr, owner});
    for (Group &group : section.groups)
        bands.push_back({&group.header, Role::GroupHeader, &section, &group, owner});
    bands.push_back({&section.detail, Role::Detail, &section, nullptr, owner});
    for (auto it = section.groups.rbegin(); it != section.groups.rend(); ++it)
        bands.push_back({&it->footer, Role::GroupFooter, &section, &*it, owner});
    bands.push_back({&section.summary, Role::Summary, &section, nullptr, owner});
}

} // namespace

std::vector<DesignBand> designBands(Layout &layout)
{
    using Role = DesignBand::Role;
    std::vector<DesignBand> bands;
    bands.push_back({&layout.pageHeader, Role::PageHeader});
    addSection(bands, layout.main, nullptr);
    bands.push_back({&layout.pageFooter, Role::PageFooter});
    bands.push_back({&layout.pageStyle, Role::PageStyle});
    // Sub-reports may nest: walk the list as it grows.
    for (size_t i = 0; i < bands.size(); ++i) {
        Band *band = bands[i].band;
        for (auto &item : band->items)
            if (auto *sub = componentCast<SubReport>(item.get()))
                addSection(bands, *sub->child, sub);
    }
    return bands;
}

} // namespace report

// The bands of a layout as the designer lists them, top to bottom: the page header, the main
// section (title, group headers, detail, group footers, summary), the page footer and the page
// style, then every sub-report's section in the order the sub-reports appear. The list is rebuilt
// after each edit; its order, and so a band's index, stays the same across undo and redo.
#pragma once

#include "platform/report/Layout.h"

#include <vector>

namespace report {

struct DesignBand
{
    enum class Role { PageHeader, Title, GroupHeader, Detail, GroupFooter, Summary, PageFooter, PageStyle };

    Band *band = nullptr;
    Role role = Role::Detail;
    Section *section = nullptr;   // the section the band belongs to; null for the page bands
    Group *group = nullptr;       // for group headers and footers
    SubReport *subReport = nullptr; // the sub-report that owns the section; null for the main report
};

std::vector<DesignBand> designBands(Layout &layout);

} // namespace report

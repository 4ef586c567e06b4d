// The whole data-free layout of a report: page set-up, the page bands and the main section.
// This is what a template file holds and what the designer edits.
#pragma once

#include "platform/report/PageSetup.h"
#include "platform/report/Section.h"

#include <functional>

namespace report {

enum class EngineLanguage { Default, Custom /*BIG5*/, Second /*GB*/ };

struct Layout
{
    PageSetup page;
    EngineLanguage language = EngineLanguage::Default;
    bool twoPass = false;
    Band pageStyle{QStringLiteral("pageStyle")};   // drawn behind every page, over the printable area
    Band pageHeader{QStringLiteral("pageHeader")};
    Band pageFooter{QStringLiteral("pageFooter")};
    Section main;

    // Every band of the layout, sub-reports included, outermost first.
    void forEachBand(const std::function<void(Band &)> &visit);
    void forEachComponent(const std::function<void(Component &, Band &)> &visit);
    void forEachSection(const std::function<void(Section &)> &visit);
    Band *findBand(const QString &name);
    Component *findComponent(const QString &name);
    Group *findGroup(const QString &name);
};

} // namespace report

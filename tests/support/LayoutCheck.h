// What every printed page of a built-in layout keeps, whatever the data and the language: no two texts
// run into each other (each text taken as far as it inks, measured as the painter lays it out), and
// nothing prints within 5 mm of the paper's edge, where most printers cannot print.
#pragma once

#include <QStringList>

namespace report {
class PageModel;
}

namespace testsupport {

inline constexpr double printableEdgeMm = 5;
// Texts on one line closer than this run together when read.
inline constexpr double textGapMm = 1;

// One line per fault: the page, the components and their texts.
QStringList layoutFaults(const report::PageModel& model);

}  // namespace testsupport

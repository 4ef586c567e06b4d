// A small customer journal for the designer's tests: journal rows grouped by customer, a number and an
// amount column, a sum per customer, a page header and footer. Its built-in layout is kept as such.
#pragma once

#include "platform/report/MemoryPipeline.h"
#include "platform/report/Report.h"

namespace designertest {

struct SampleJournal
{
    SampleJournal();

    report::MemoryPipeline journal;
    report::MemoryPipeline company;
    report::Report report;
};

// The texts one component printed, in page order.
QStringList printed(report::Report &report, const QString &component);
// The left edge (mm) of the first item a component printed.
double printedLeft(report::Report &report, const QString &component);

} // namespace designertest

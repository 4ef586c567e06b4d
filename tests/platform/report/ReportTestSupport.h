// Shared pieces of the report tests: a small frame layout (title, page number), golden-file
// comparison of page text, and helpers to read a page model.
#pragma once

#include "platform/report/MemoryPipeline.h"
#include "platform/report/PageModel.h"
#include "platform/report/Report.h"

#include <QString>

#include <gtest/gtest.h>

namespace reporttest {

// Page header with a title label and a page-number field; page footer with "Page:" and the number.
void addFrame(report::Report &report, const QString &title);

// Compares the page text with tests/platform/report/golden/<name>.txt; TOLVANE_UPDATE_GOLDEN=1 rewrites it.
::testing::AssertionResult matchesGolden(const report::PageModel &model, const QString &name);

// Texts of one component on one page (0-based).
QStringList textsOnPage(const report::PageModel &model, int page, const QString &component);
// The item positions (y, mm) of one component on one page.
std::vector<double> topsOnPage(const report::PageModel &model, int page, const QString &component);

} // namespace reporttest

namespace reporttest {

// A receivables journal over fixture pipelines: groups per customer with an opening, a running
// balance variable, sums, a frame around the page, and a Chinese customer name for PDF checks.
struct SampleJournal
{
    SampleJournal();

    report::MemoryPipeline customers;
    report::MemoryPipeline journal;
    report::MemoryPipeline opening;
    report::MemoryPipeline company;
    report::Report report;
    int calcCount = 0;

    // The built-in layout, kept as such.
    void build();
    // Handlers bound by component name; a component the layout lacks is skipped.
    void bind();
};

} // namespace reporttest

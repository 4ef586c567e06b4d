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

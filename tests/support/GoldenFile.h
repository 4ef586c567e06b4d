// Golden-file comparison of a page model's text: readable expected pages kept beside the tests.
#pragma once

#include <QString>

#include <gtest/gtest.h>

namespace report {
class PageModel;
}

namespace testsupport {

// Compares the page text with <folder>/<name>.txt; TOLVANE_UPDATE_GOLDEN=1 rewrites the file instead.
::testing::AssertionResult matchesGoldenFile(const report::PageModel &model, const QString &folder,
                                             const QString &name);

} // namespace testsupport

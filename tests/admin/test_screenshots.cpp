// The utilities' windows for the screenshot command: rendered in the three languages and checked (nothing
// clipped, no caption cut short, Chinese glyphs present); saved when TOLVANE_SCREENSHOT_DIR is set.
#include "AdminFixture.h"

#include "admin/TfmACStart.h"

namespace {

using Screenshot = admintest::AdminTest;

TEST_F(Screenshot, AccountingPeriod)
{
    int count = 12;
    TfmACStart window(dm, count);
    reviewScreenshots(window, QStringLiteral("fmACStart"));
    window.hide();
    dm.taCompany.cancel();
}

}  // namespace

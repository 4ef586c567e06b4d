// The vendor invoice window for the screenshot command, empty and with two lines, in the three languages:
// nothing clipped, no caption cut short, Chinese glyphs present; saved when TOLVANE_SCREENSHOT_DIR is set.
#include "VendorInvoiceWindowTest.h"

namespace {

using Screenshot = VendorInvoiceWindowTest;

TEST_F(Screenshot, VendorInvoiceEntryEmptyAndWithTwoLines)
{
    TfmVendorInvoice& form = open();
    reviewScreenshots(form, QStringLiteral("fmVendorInvoice-empty"));
    add();
    addLine("S1", 2, 3);
    addLine("S2", 0, 5);
    reviewScreenshots(form, QStringLiteral("fmVendorInvoice-two-lines"));
    cancel();
}

}  // namespace

// The invoice window for the screenshot command, empty and with two lines, in the three languages:
// nothing clipped, no caption cut short, Chinese glyphs present; saved when TOLVANE_SCREENSHOT_DIR is set.
#include "InvoiceWindowTest.h"

namespace {

using Screenshot = InvoiceWindowTest;

TEST_F(Screenshot, InvoiceEntryEmptyAndWithTwoLines)
{
    TfmInvoice& form = open();
    reviewScreenshots(form, QStringLiteral("fmInvoice-empty"));
    add();
    addLine("S1", 2, 3);
    addLine("S2", 0, 5);
    reviewScreenshots(form, QStringLiteral("fmInvoice-two-lines"));
    messages.expect("AbortRecord", ui::MessageAnswer::Yes);
    form.BitBtnCancel->click();
}

}  // namespace

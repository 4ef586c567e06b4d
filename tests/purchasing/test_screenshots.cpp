// The purchase and stock windows for the screenshot command in the three languages: the vendor invoice
// and the purchase return empty and with two lines, the stock adjustment with a filed adjustment. Nothing
// clipped, no caption cut short, Chinese glyphs present; saved when TOLVANE_SCREENSHOT_DIR is set.
#include "VendorInvoiceWindowTest.h"

#include "purchasing/TfmStockAdjustment.h"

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

TEST_F(Screenshot, PurchaseReturnEntryEmptyAndWithTwoLines)
{
    TfmVR& form = openReturn();
    reviewScreenshots(form, QStringLiteral("fmVR-empty"));
    add();
    addLine("S1", 1, 2);
    addLine("S2", 0, 4);
    reviewScreenshots(form, QStringLiteral("fmVR-two-lines"));
    cancel();
}

TEST_F(Screenshot, StockAdjustmentEntry)
{
    execute("insert into \"stockadj\" (\"JnlNo\", \"JnlDate\", \"RefNo\", \"InventoryCode\", \"InventoryName\", "
            "\"Reason\", \"LargeQty\", \"SmallQty\", \"Qty\", \"Memo\") values ('J0000001', '2026-03-10', 'CHK-7', "
            "'S1', 'Pens', 'Material Loss', 2, 3, 27, 'Two boxes damaged in the store room')");
    TfmStockAdjustment window(*dm);
    reviewScreenshots(window, QStringLiteral("fmStockAdjustment"));
}

}  // namespace

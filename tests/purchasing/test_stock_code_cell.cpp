// A stock code typed into a line of a vendor invoice or a purchase return is taken in however its cell is
// left: for the next column, for another line, by Save straight from the cell, or by closing the window
// and saving after all; an unknown code is refused in its cell on every road. Once per road.
#include "VendorInvoiceWindowTest.h"

#include "tests/support/StockCellRoads.h"

namespace {

class PurchaseStockCell : public VendorInvoiceWindowTest,
                          public ::testing::WithParamInterface<testsupport::CellRoad> {};

TEST_P(PurchaseStockCell, TheCodeIsTakenInHoweverTheCellIsLeft)
{
    const testsupport::StockCellKind kinds[] = {
        {"vendor invoice", [] { return std::make_unique<TfmVendorInvoice>(); }, u"VendorCode", "V1", "PurItem", true},
        {"purchase return", [] { return std::make_unique<TfmVR>(); }, u"VendorCode", "V1", "VRItem", true},
    };
    testsupport::StockCellHarness harness{messages, modals, errors.errors, database()};
    for (const auto& kind : kinds)
        testsupport::checkStockCellLeftBy(GetParam(), kind, harness);
}

INSTANTIATE_TEST_SUITE_P(Roads, PurchaseStockCell, testsupport::cellRoads, testsupport::cellRoadName);

}  // namespace

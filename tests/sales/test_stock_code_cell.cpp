// A stock code typed into a line of a sales document is taken in however its cell is left: for the next
// column, for another line, by Save straight from the cell, or by closing the window and saving after
// all; an unknown code is refused in its cell on every road. The invoice, the sales return and the
// delivery note, once per road.
#include "InvoiceWindowTest.h"

#include "sales/TfmDN.h"
#include "sales/TfmSR.h"
#include "tests/support/StockCellRoads.h"

namespace {

class SalesStockCell : public InvoiceWindowTest, public ::testing::WithParamInterface<testsupport::CellRoad> {};

TEST_P(SalesStockCell, TheCodeIsTakenInHoweverTheCellIsLeft)
{
    const testsupport::StockCellKind kinds[] = {
        {"invoice", [] { return std::make_unique<TfmInvoice>(); }, u"ClientCode", "C1", "invitem", true},
        {"sales return", [] { return std::make_unique<TfmSR>(); }, u"ClientCode", "C1", "SRItem", true},
        {"delivery note", [] { return std::make_unique<TfmDN>(); }, u"ClientCode", "C1", "DNItem", false},
    };
    testsupport::StockCellHarness harness{messages, modals, errors.errors, database()};
    for (const auto& kind : kinds)
        testsupport::checkStockCellLeftBy(GetParam(), kind, harness);
}

INSTANTIATE_TEST_SUITE_P(Roads, SalesStockCell, testsupport::cellRoads, testsupport::cellRoadName);

}  // namespace

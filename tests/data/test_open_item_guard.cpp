// The rule an apply keeps on the open items it writes: how far an item's Paid stands beyond its total in
// the total's direction, and which moves of the stored figures are refused.
#include "data/OpenItemGuard.h"

#include <gtest/gtest.h>

using data::OpenItemFigures;
using money::Scaled;

namespace {

// Tests for the guard that limits how far an open item's Paid may stand outside its total. Each
// item has a span that runs from 0 to its total, toward the total's sign, and its own Paid
// stretches that span on the same side. paidBeyondTotal measures how far Paid lies outside the
// span, counted positive either way. carriedBeyondTotal compares that distance before and after a
// write and refuses the write only when it grows by more than half a cent. The item helper builds
// the figures in the order total, Paid, own Paid, with own Paid set to 0 unless given.
OpenItemFigures item(double itemTotal, double paid, double ownPaid = 0)
{
    return {Scaled(itemTotal), Scaled(paid), Scaled(ownPaid)};
}

}  // namespace

TEST(OpenItemGuard, PaidBeyondTheTotalCountsInTheTotalsDirection)
{
    // Each row lists the total, Paid, own Paid and the expected distance. Take {50, 70, 60, 10}:
    // the own 60 stretches the span to 0 .. 60, so a Paid of 70 stands 10 beyond it.
    const struct {
        double itemTotal, paid, ownPaid, beyond;
    } cases[] = {
        {50, 0, 0, 0}, {50, 50, 0, 0}, {50, 80, 0, 30}, {50, -5, 0, 5},         // an invoice: 0 .. 50
        {-30, -30, 0, 0}, {-30, -10, 0, 0}, {-30, -45, 0, 15}, {-30, 8, 0, 8},  // a credit: -30 .. 0
        {0, 0, 0, 0}, {0, 2, 0, 2}, {0, -2, 0, 2},
        {50, 60, 60, 0}, {50, 70, 60, 10},       // a deposit of 60 stretches it to 0 .. 60
        {-30, 0.01, 0.01, 0}, {-30, 0.02, 0.01, 0.01},   // a cent of the rate's: -30 .. 0.01
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.itemTotal << " " << c.paid << " " << c.ownPaid);
        EXPECT_EQ(data::paidBeyondTotal(Scaled(c.itemTotal), Scaled(c.paid), Scaled(c.ownPaid)), Scaled(c.beyond));
    }
}

TEST(OpenItemGuard, OnlyAMoveFurtherBeyondThanHalfACentIsRefused)
{
    // A missing before counts as a distance of 0, so a new item is refused once it is more than
    // half a cent beyond its span. An item that is already beyond may stay where it is or move
    // back. For example, 30 over before and 30.01 after is refused.
    const struct {
        const char* what;
        std::optional<OpenItemFigures> before;
        OpenItemFigures after;
        bool refused;
    } cases[] = {
        {"paid whole", item(50, 20), item(50, 50), false},
        {"paid twice", item(50, 30), item(50, 80), true},
        {"half a cent over", item(50, 20), item(50, 50.005), false},
        {"more than half a cent over", item(50, 20), item(50, 50.0051), true},
        {"a payment taken back below 0", item(50, 10), item(50, -20), true},
        {"already over, taken back a little", item(50, 80), item(50, 70), false},
        {"already over, as far as before", item(50, 80), item(50, 80), false},
        {"already over, further", item(50, 80), item(50, 80.01), true},
        {"a total edited below what is paid", item(50, 40), item(20, 40), true},
        {"a total edited down to what is paid", item(50, 20), item(20, 20), false},
        {"a credit paid beyond", item(-30, -10), item(-30, -40), true},
        {"a credit paid whole", item(-30, -10), item(-30, -30), false},
        {"a new item", std::nullopt, item(50, 60), true},
        {"a new item within", std::nullopt, item(50, 50), false},
        {"a payment deleted back to its document's cent beyond", item(-30, -10, 0.01), item(-30, 0.01, 0.01), false},
        {"a deposit beyond the total, paid on top", item(50, 60, 60), item(50, 70, 60), true},
        {"a total edited below its deposit alone", item(80, 60, 60), item(50, 60, 60), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(data::carriedBeyondTotal(c.before, c.after), c.refused);
    }
}

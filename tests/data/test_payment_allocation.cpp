// The automatic allocation of a payment, the cap of one line and the partner-balance test, on the
// scaled form.
#include "data/PaymentAllocation.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using data::allocatePayment;
using money::Scaled;

namespace {

// Tests the payment helpers on money::Scaled figures. allocatePayment spreads a payment total over
// open items in their given order and returns one line per item it pays, together with the total
// it used. capPayment limits a single line to its item's open amount, in the direction of that
// amount. hasBalance tells whether a partner's balance is more than half a cent away from zero.
// The amounts helper turns a list of doubles into Scaled values.
std::vector<Scaled> amounts(std::initializer_list<double> values)
{
    std::vector<Scaled> out;
    for (double v : values)
        out.push_back(Scaled(v));
    return out;
}

}  // namespace

TEST(PaymentAllocation, TotalsOverOpenItemsInTheirOrder)
{
    struct Case {
        double total;
        std::vector<Scaled> open;
        std::vector<Scaled> pays;   // one per line, from the first item on
        double allocated;
    };
    // 150 pays 100 and then the 50 left over. The credit of -30 adds 30, so the 120 invoice is
    // paid whole for a net 90. A total above what the items hold shrinks to 180. A zero or
    // negative total, or no items, gives no lines.
    const Case cases[] = {
        {150, amounts({100, 80, 60}), amounts({100, 50}), 150},
        {100, amounts({-30, 120}), amounts({-30, 120}), 90},    // the credit leaves more for the invoice
        {500, amounts({100, 80}), amounts({100, 80}), 180},     // shrinks to what the items absorb
        {0.01, amounts({100}), amounts({0.01}), 0.01},
        {0, amounts({100, 80}), {}, 0},
        {-50, amounts({-30, 100}), {}, 0},
        {100, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        const data::Allocation a = allocatePayment(c.open, Scaled(c.total));
        ASSERT_EQ(a.lines.size(), c.pays.size());
        for (std::size_t i = 0; i < a.lines.size(); ++i) {
            // Lines run from item 0 in order, so line i pays item i in every case here.
            EXPECT_EQ(a.lines[i].item, i);
            EXPECT_EQ(a.lines[i].pay, c.pays[i]) << i;
        }
        EXPECT_EQ(a.total, Scaled(c.allocated));
    }
}

TEST(PaymentAllocation, ALinePaysAtMostItsOpenAmountInItsDirection)
{
    const struct {
        double pay, open, capped;
    } cases[] = {
        {120, 100, 100}, {-30, -20, -20}, {50, 100, 50}, {0, 100, 0},
        {-10, 100, 0},   {10, -20, 0},    {-5, -20, -5}, {30, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(data::capPayment(Scaled(c.pay), Scaled(c.open)), Scaled(c.capped)) << c.pay << " on " << c.open;
}

TEST(PaymentAllocation, APartnerHasABalanceBeyondHalfACentEitherWay)
{
    const struct {
        double balance;
        bool has;
    } cases[] = {{0, false}, {0.005, false}, {-0.005, false}, {0.0051, true}, {-0.0051, true}, {0.01, true}, {-250, true}};
    for (const auto& c : cases)
        EXPECT_EQ(data::hasBalance(Scaled(c.balance)), c.has) << c.balance;
}

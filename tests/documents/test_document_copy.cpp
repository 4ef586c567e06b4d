// The foreign price a copied line takes (documents/DocumentCopy.h).
#include "documents/DocumentCopy.h"

#include <gtest/gtest.h>

namespace {

TEST(CopiedForeignUnitPrice, IsPricedAgainFromTheLocalPriceOnlyAtAnotherNonZeroRate)
{
    struct Case {
        double sourceRate, rate, expected;
    } const cases[] = {
        {7.8, 8, 858 / 8.0},   // another rate: the local price at the new rate
        {7.8, 7.8, 110},       // the same rate: the source's foreign price
        {7.8, 0, 110},         // no rate to divide by
        {0, 8, 858 / 8.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(documents::copiedForeignUnitPrice(858, 110, c.sourceRate, c.rate), c.expected)
            << c.sourceRate << " -> " << c.rate;
}

}  // namespace

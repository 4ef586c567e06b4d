/*
 * Stateless money rules over money::Scaled; only partnerHasBalance touches a dataset, and it reads
 * just its CurrentBal field.
 */
#include "data/PaymentAllocation.h"

#include "platform/db/DataSet.h"

#include <algorithm>

namespace data {

using money::Scaled;

Allocation allocatePayment(std::span<const Scaled> openAmounts, Scaled total)
{
    Allocation result;
    Scaled remaining = total;
    for (std::size_t i = 0; i < openAmounts.size() && remaining > Scaled(); ++i) {
        // A credit item always fits and raises what remains: open {-30, 100} with a total of 80
        // pays -30, then 100, for a total of 70.
        const Scaled pay = remaining >= openAmounts[i] ? openAmounts[i] : remaining;
        result.lines.push_back({i, pay});
        result.total += pay;
        remaining -= pay;
    }
    return result;
}

Scaled capPayment(Scaled pay, Scaled open)
{
    // The bounds are ordered by sign: an open amount of -40 allows -40 to 0, so a pay of 10
    // becomes 0.
    return std::clamp(pay, std::min(Scaled(), open), std::max(Scaled(), open));
}

bool hasBalance(Scaled currentBal)
{
    const Scaled halfCent = Scaled::fromRaw(Scaled::scale / 200);
    return currentBal > halfCent || currentBal < -halfCent;
}

bool partnerHasBalance(const db::DataSet& partner)
{
    return hasBalance(Scaled(partner.field(u"CurrentBal").asFloat()));
}

}  // namespace data

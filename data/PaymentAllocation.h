// The money rules of a customer receipt or vendor payment, as pure functions on the scaled form: the
// automatic allocation of a total over open items, the cap that keeps one line within what its item
// still owes, and the test that a partner has a balance worth paying. No widget here, and no dataset
// beyond reading the partner row of the lookup filter.
#pragma once

#include "platform/money/Scaled.h"

#include <cstddef>
#include <span>
#include <vector>

namespace db {
class DataSet;
}

namespace data {

struct AllocationLine {
    std::size_t item = 0;   // index into the open items given
    money::Scaled pay;
};

struct Allocation {
    std::vector<AllocationLine> lines;
    money::Scaled total;    // what the lines pay together: never more than the total asked for
};

// Walks the open amounts in their order while money remains: an item takes its whole open amount when
// what remains covers it, otherwise what remains. A credit item (negative open amount) takes its whole
// amount and so leaves more for the items after it. A total of 0 or below allocates nothing.
Allocation allocatePayment(std::span<const money::Scaled> openAmounts, money::Scaled total);

// A line's payment brought between 0 and the open amount of its item, in the item's direction: it pays
// at most what is owed and never turns the item the other way.
money::Scaled capPayment(money::Scaled pay, money::Scaled open);

// A partner whose balance is more than half a cent either way: the payment windows offer only these.
bool hasBalance(money::Scaled currentBal);
// The same test on the customer or vendor row the dataset stands on: the payment windows' partner lookups
// offer only these rows, while the partner tables themselves stay unfiltered for every other window.
bool partnerHasBalance(const db::DataSet& partner);

}  // namespace data

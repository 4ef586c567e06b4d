// The two header discounts of a trading document (invoice, sales return, vendor invoice, purchase return)
// as their fields are left while it is written: a rate gives its amount through the document's rules, a
// typed amount gives its rate again (total = ForeignItemTotal, the second discount on what the first
// leaves), and a second rate without a first one moves into the first.
#pragma once

#include <functional>

namespace db {
class DataSet;
}

namespace documents {

struct DiscountRules {
    std::function<void()> discount1, discount2;   // the amounts from the rates (CalcInvoiceDiscount, ...)
    std::function<void()> journalRates;           // the rates into the lines' stock-journal rows
};

void discountRate1Exit(db::DataSet& header, const DiscountRules& rules);
void discountAmount1Exit(db::DataSet& header, const DiscountRules& rules);
void discountRate2Exit(db::DataSet& header, const DiscountRules& rules);
void discountAmount2Exit(db::DataSet& header, const DiscountRules& rules);

}  // namespace documents

/*
 * Handlers for leaving a header's discount fields. A rate field runs the document's amount rules.
 * A typed amount is turned back into a rate, which is stored and then pushed to the journal rows.
 * Changing the first discount also recomputes the second, because the second is taken from what
 * the first leaves.
 */
#include "documents/DocumentDiscounts.h"

#include "data/InvoiceCalc.h"
#include "platform/db/DataSet.h"

namespace documents {

namespace {

double amount(const db::DataSet& header, const char16_t* field)
{
    return header.field(field).asFloat();
}

}  // namespace

void discountRate1Exit(db::DataSet& header, const DiscountRules& rules)
{
    rules.discount1();
    // The second discount's base changed with the first one's amount, so it is recomputed when it
    // is in use.
    if (amount(header, u"DiscountRate2") != 0)
        rules.discount2();
}

void discountAmount1Exit(db::DataSet& header, const DiscountRules& rules)
{
    const double total = amount(header, u"ForeignItemTotal");
    // Without a total there is nothing to take a rate from.
    if (!header.isEditing() || total == 0)
        return;
    if (const std::optional<double> rate =
            data::rateOfTypedDiscount(amount(header, u"DiscountAmount"), amount(header, u"DiscountRate"), total)) {
        header.field(u"DiscountRate").setFloat(*rate);
        rules.journalRates();
    }
    // The first amount changed the second discount's base.
    discountAmount2Exit(header, rules);
}

void discountRate2Exit(db::DataSet& header, const DiscountRules& rules)
{
    if (!header.isEditing())
        return;
    if (amount(header, u"DiscountRate") != 0) {
        rules.discount2();
        return;
    }
    // With no first rate, the second rate moves up to become the first, and the second is cleared.
    header.field(u"DiscountRate").setValue(header.field(u"DiscountRate2").value());
    header.field(u"DiscountRate2").setFloat(0);
    header.field(u"DiscountAmount2").setFloat(0);
    rules.discount1();
}

void discountAmount2Exit(db::DataSet& header, const DiscountRules& rules)
{
    const double total = amount(header, u"ForeignItemTotal");
    if (!header.isEditing() || total == 0)
        return;
    if (const std::optional<double> rate = data::rateOfTypedDiscount(
            amount(header, u"DiscountAmount2"), amount(header, u"DiscountRate2"), total - amount(header, u"DiscountAmount"))) {
        header.field(u"DiscountRate2").setFloat(*rate);
        rules.journalRates();
    }
}

}  // namespace documents

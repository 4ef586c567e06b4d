// The due date of a document from its date, the payment term's days and the partner's payment type:
// "1" days after the date, "2" days after the 15th (this month's up to the 15th, else next month's),
// "3" days after the month's end. The data module's price proposals and header discounts of the invoice
// live in PriceProposals.cpp beside it.
#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace data {

// No value for any other payment type: the due date is left as it is.
std::optional<QDate> dueDateFor(const QDate& documentDate, const QString& payType, int paymentDays);

}  // namespace data

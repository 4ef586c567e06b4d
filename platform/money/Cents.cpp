#include "platform/money/Cents.h"

#include "platform/money/DecimalValue.h"

#include <cmath>

namespace money {

double cents(double amount)
{
    if (!std::isfinite(amount))
        return amount;
    DecimalValue value = DecimalValue::fromDouble(amount);
    value.roundToDecimals(2);
    return value.toDouble();
}

} // namespace money

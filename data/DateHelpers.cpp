#include "data/DateHelpers.h"
#include "platform/sys/Clock.h"

#include "data/AdrockDates.h"

namespace {

// A function-local static, built on first use and shared by every helper below.
const TAdrockDates& dates()
{
    static const TAdrockDates instance;
    return instance;
}

} // namespace

int GetDay(const QDate& date)
{
    return dates().DayOf(date);
}

QDate AddMonthsTo(int months, const QDate& date)
{
    return dates().AddMonths(months, date);
}

int DaysInMonthOfDate(const QDate& date)
{
    return dates().DaysInMonthOf(date);
}

int DaysLeftInMonthOf(const QDate& date)
{
    return dates().DaysLeftInMonth(date);
}

// The this-month and this-year helpers take today's date from sys::today on each call.
QDate FirstDayOfThisMonth()
{
    return dates().FirstDayOfMonth(sys::today());
}

QDate LastDayOfThisMonth()
{
    return dates().LastDayOfMonth(sys::today());
}

QDate FirstDayOfThisYear()
{
    return dates().FirstDayOfYear(sys::today());
}

QDate LastDayOfThisYear()
{
    return dates().LastDayOfYear(sys::today());
}

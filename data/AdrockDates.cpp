/*
 * Whole-day calendar arithmetic on QDate values and plain day, month and year numbers; every month
 * length comes from DaysInMonth, which asks IsLeapYear only for February.
 */
#include "data/AdrockDates.h"

#include <algorithm>

bool TAdrockDates::IsLeapYear(int year) const
{
    // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
    return year % 4 == 0 && !(year % 100 == 0 && year % 400 != 0);
}

int TAdrockDates::DaysInMonth(int month, int year) const
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // An out-of-range month has no days, so DaysLeft then returns minus the day.
    if (month < 1 || month > 12)
        return 0;
    return days[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

int TAdrockDates::DaysInMonthOf(const QDate& date) const
{
    return DaysInMonth(date.month(), date.year());
}

int TAdrockDates::DaysLeft(int day, int month, int year) const
{
    // The day is not checked against the month, so a day past the month's end gives a negative
    // count.
    return DaysInMonth(month, year) - day;
}

int TAdrockDates::DaysLeftInMonth(const QDate& date) const
{
    return DaysLeft(date.day(), date.month(), date.year());
}

QDate TAdrockDates::AddMonths(int months, const QDate& date) const
{
    if (months == 0 || !date.isValid())
        return date;
    int year = date.year() + months / 12; // C++ division truncates and its remainder keeps the sign
    int month = date.month() + months % 12;
    // Example: three months back from February 2026 gives year 2026 and month -1, which wraps to
    // November 2025.
    if (months < 0 && month <= 0) {
        --year;
        month += 12;
    } else if (months > 0 && month > 12) {
        ++year;
        month -= 12;
    }
    return QDate(year, month, std::min(date.day(), DaysInMonth(month, year)));
}

QDate TAdrockDates::FirstDayOfMonth(const QDate& date) const
{
    return QDate(date.year(), date.month(), 1);
}

QDate TAdrockDates::LastDayOfMonth(const QDate& date) const
{
    return QDate(date.year(), date.month(), DaysInMonthOf(date));
}

QDate TAdrockDates::FirstDayOfYear(const QDate& date) const
{
    return QDate(date.year(), 1, 1);
}

QDate TAdrockDates::LastDayOfYear(const QDate& date) const
{
    return QDate(date.year(), 12, 31);
}

// TAdrockDates: calendar arithmetic on whole days (month lengths, leap years, month steps that
// never run past a month's end). Stateless; DateHelpers.h offers it as free functions.
#pragma once

#include <QDate>

class TAdrockDates
{
public:
    bool IsLeapYear(int year) const;
    int DaysInMonth(int month, int year) const;
    int DaysInMonthOf(const QDate& date) const;
    int DaysLeft(int day, int month, int year) const;
    int DaysLeftInMonth(const QDate& date) const;
    // N months on (back when negative), the day cut to the target month's length: 31 January
    // plus one month is the last day of February.
    QDate AddMonths(int months, const QDate& date) const;

    int DayOf(const QDate& date) const { return date.day(); }
    int MonthOf(const QDate& date) const { return date.month(); }
    int YearOf(const QDate& date) const { return date.year(); }

    QDate FirstDayOfMonth(const QDate& date) const;
    QDate LastDayOfMonth(const QDate& date) const;
    QDate FirstDayOfYear(const QDate& date) const;
    QDate LastDayOfYear(const QDate& date) const;
};

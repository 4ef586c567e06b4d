// The date unit the due dates, report ranges, accounting periods and year end use: month
// arithmetic and the first and last days of the current month and year (today's date).
#pragma once

#include <QDate>

int GetDay(const QDate& date);
QDate AddMonthsTo(int months, const QDate& date);
int DaysInMonthOfDate(const QDate& date);
// 0 on the month's last day.
int DaysLeftInMonthOf(const QDate& date);

QDate FirstDayOfThisMonth();
QDate LastDayOfThisMonth();
QDate FirstDayOfThisYear();
QDate LastDayOfThisYear();

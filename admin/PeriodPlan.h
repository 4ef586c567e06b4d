// The accounting periods of a year: consecutive months from the start date, all open for posting, and the
// rebuild of PERIOD.DB from them. The period window and the year end share it. No widget code here.
#pragma once

#include <QDate>
#include <QString>

#include <vector>

namespace db {
class Table;
}

struct AccountingPeriod {
    QString period;   // "01", "02", ... "10", ...
    QDate startDate;
    QDate endDate;
    bool active = true;
};

struct PeriodPlan {
    std::vector<AccountingPeriod> periods;
    QDate endDate;    // the company's end date: the day the last period ends
};

// The count to build: 0 or less means the usual twelve; the two-character period codes hold at most 99.
int effectivePeriodCount(int count);

// The day before `count` months after the start.
QDate accountingYearEnd(const QDate& startDate, int count);

// Period n runs from the start plus n - 1 months to the day before the start plus n months, so the
// periods meet without a gap even from a start day the shorter months lack. A null start date takes the
// first day of this year.
PeriodPlan planPeriods(QDate startDate, int count);

// Replaces every row of the open period table by the plan's rows, in one transaction: on any error the
// table stays as it was and the error is raised again.
void rebuildPeriodTable(db::Table& periods, const PeriodPlan& plan);

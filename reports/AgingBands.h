// The five aging bands of a customer's open items (Arunpay) at a day: current (due on or after the day),
// 1-30, 31-60, 61-90 and over 90 days past due. Boundaries are whole days worked out here and bound as
// dates; the conditions are only "DueDate >= day" and "DueDate < day", so a stored time part never moves
// an item into another band. Each band amount is the sum of ItemTotal less the sum of Paid (a null amount
// counts as 0; discounts are not deducted). One query per band, a detail of the customer's data source,
// with the field "Balacne" and a pipeline of its own for the layouts and templates.
#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/lang/Key.h"
#include "platform/report/DataSetPipeline.h"

#include <QDate>

#include <array>
#include <memory>
#include <optional>

namespace report {
class Report;
}

namespace reports {

inline constexpr int agingBandCount = 5;

// The due dates of a band at `day`: DueDate >= since (when set) and DueDate < before (when set).
struct DueDays
{
    std::optional<QDate> since;
    std::optional<QDate> before;
};
DueDays dueDaysOfBand(int band, const QDate &day);
const lang::Key &agingBandCaption(int band);

class AgingQueries
{
public:
    // `datedOnOrBefore`: only items dated on or before the day count (the statement's aging).
    AgingQueries(db::Database *database, db::DataSource *customer, bool datedOnOrBefore);
    ~AgingQueries();

    struct Band
    {
        Band(const QString &queryName, const QString &sourceName, const QString &pipelineName);
        db::Query query;
        db::DataSource source;
        report::DataSetPipeline pipeline;
    };
    Band &band(int i) { return *m_bands[size_t(i)]; }

    void addPipelines(report::Report &report);
    // Closes, binds the band boundaries at `day` and opens every band query, in band order.
    void open(const QDate &day);
    void close();

private:
    std::array<std::unique_ptr<Band>, agingBandCount> m_bands;
    bool m_datedOnOrBefore;
};

} // namespace reports

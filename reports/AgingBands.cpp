/*
 * Builds and runs the five aging-band queries over Arunpay. The construction fixes each band's SQL
 * from which due-date bounds that band has, and open binds the actual dates for a given day.
 * dueDaysOfBand feeds both, so the conditions in the SQL and the bound parameters match. Bands are
 * heap-allocated because each Band's data source and pipeline are built on its own query.
 */
#include "reports/AgingBands.h"

#include "platform/report/Report.h"

namespace reports {

namespace {

// Captions in band order, indexed by the same band number as names and firstDayOverdue.
const lang::Key captions[agingBandCount] = {
    LANG_KEY_IN("ReportCaptions", "Current Amount"), LANG_KEY_IN("ReportCaptions", "Over 1-30 Days"),
    LANG_KEY_IN("ReportCaptions", "Over 31-60 Days"), LANG_KEY_IN("ReportCaptions", "Over 61-90 Days"),
    LANG_KEY_IN("ReportCaptions", "Over 91 Days")};

struct BandNames
{
    const char *query, *source, *pipeline;
};
// Query, data source and pipeline names in band order; layouts and templates refer to the names as
// spelled.
constexpr BandNames names[agingBandCount] = {
    {"qu0", "wwDataSourceCurrentAmt", "ppBDEPipelineCurrnetAmount"},
    {"qu30", "ds30Days", "ppBDEPipeline30Days"},
    {"qu60", "ds60Days", "ppBDEPipeline60Days"},
    {"qu90", "ds90Days", "ppBDEPipeline90Days"},
    {"qu120", "ds120Days", "ppBDEPipeline120Days"}};

// The newest past-due day count of each band after the current one (1, 31, 61, 91).
constexpr int firstDayOverdue[agingBandCount] = {0, 1, 31, 61, 91};

// The fixed date only tells which of since and before the band has, which depends on the band
// alone; the real dates are bound in open.
QString bandSql(int band, bool datedOnOrBefore)
{
    // Each amount is coalesced so a null ItemTotal or Paid counts as 0, and the outer coalesce
    // gives 0 when no item matches.
    QString sql = QStringLiteral(
        "select coalesce(sum(coalesce(\"ItemTotal\", 0) - coalesce(\"Paid\", 0)), 0) as \"Balacne\""
        " from \"Arunpay\" where \"ClientCode\" = :ClientCode");
    if (datedOnOrBefore)
        sql += QStringLiteral(" and \"InvoiceDate\" < :DatedBefore");
    const DueDays days = dueDaysOfBand(band, QDate(2000, 1, 1));
    if (days.since)
        sql += QStringLiteral(" and \"DueDate\" >= :DueSince");
    if (days.before)
        sql += QStringLiteral(" and \"DueDate\" < :DueBefore");
    return sql;
}

} // namespace

// With d days past due: band 0 has since = day (due on or after the day); band 1 gives before =
// day and since = day - 30, so d runs 1..30; band 2 gives before = day - 30, since = day - 60;
// band 4 gives before = day - 90 only.
DueDays dueDaysOfBand(int band, const QDate &day)
{
    // Band b holds the items whose days past due d = day - DueDate run from firstDayOverdue[b] to
    // firstDayOverdue[b + 1] - 1: DueDate in (day - firstDayOverdue[b + 1], day - firstDayOverdue[b]].
    DueDays days;
    if (band == 0)
        days.since = day;
    else
        days.before = day.addDays(1 - firstDayOverdue[band]);
    // The last band has no since bound, so it is open-ended toward older due dates.
    if (band > 0 && band + 1 < agingBandCount)
        days.since = day.addDays(1 - firstDayOverdue[band + 1]);
    return days;
}

const lang::Key &agingBandCaption(int band)
{
    return captions[band];
}

// source and pipeline are built on query, so query must stay declared before them in Band.
AgingQueries::Band::Band(const QString &queryName, const QString &sourceName, const QString &pipelineName)
    : query(queryName), source(&query), pipeline(pipelineName, query)
{
    source.setObjectName(sourceName);
}

AgingQueries::AgingQueries(db::Database *database, db::DataSource *customer, bool datedOnOrBefore)
    : m_datedOnOrBefore(datedOnOrBefore)
{
    for (int i = 0; i < agingBandCount; ++i) {
        // Heap allocation keeps each Band in place, so its source and pipeline stay built on its
        // own query.
        m_bands[size_t(i)] = std::make_unique<Band>(QString::fromLatin1(names[i].query),
                                                    QString::fromLatin1(names[i].source),
                                                    QString::fromLatin1(names[i].pipeline));
        db::Query &query = m_bands[size_t(i)]->query;
        query.setDatabase(database);
        // The field name matches the SQL alias "Balacne".
        query.addField(QStringLiteral("Balacne"), db::FieldKind::Currency).currency = true;
        query.setSql(bandSql(i, datedOnOrBefore));
        // With the customer source as master, each query follows the current customer record's
        // :ClientCode.
        query.setDataSource(customer);
    }
}

AgingQueries::~AgingQueries()
{
    close();
}

void AgingQueries::addPipelines(report::Report &report)
{
    for (auto &band : m_bands)
        report.addPipeline(band->pipeline);
}

void AgingQueries::open(const QDate &day)
{
    for (int i = 0; i < agingBandCount; ++i) {
        db::Query &query = m_bands[size_t(i)]->query;
        // The query is closed first so the new parameters take effect on the following open.
        query.close();
        if (m_datedOnOrBefore)
            query.setParam(QStringLiteral("DatedBefore"), day.addDays(1));
        const DueDays days = dueDaysOfBand(i, day);
        if (days.since)
            query.setParam(QStringLiteral("DueSince"), *days.since);
        if (days.before)
            query.setParam(QStringLiteral("DueBefore"), *days.before);
        query.open();
    }
}

void AgingQueries::close()
{
    for (auto &band : m_bands)
        band->query.close();
}

} // namespace reports

/*
 * Keeps one table and one pipeline for each party spec, in the order given, and links, registers,
 * opens and closes them as a set. Closing walks the list backwards, so the last party opened is
 * the first closed.
 */
#include "documents/print/PartyTables.h"

#include "platform/report/Report.h"
#include "documents/print/DocumentPrintData.h"

namespace documents {

// The table and the pipeline take their object names from the spec. The pipeline reads the table
// built just before it, because the members are declared spec, table, pipeline.
PartyTables::Party::Party(const PartyTable &party)
    : spec(party), table(QLatin1String(party.name)), pipeline(QLatin1String(party.pipeline), table)
{
}

PartyTables::PartyTables(const std::vector<PartyTable> &parties)
{
    for (const PartyTable &party : parties)
        m_parties.push_back(std::make_unique<Party>(party));
}

PartyTables::~PartyTables() = default;

void PartyTables::link(db::Database *database, db::DataSource *header)
{
    for (const auto &party : m_parties)
        linkTables(database, {{&party->table, party->spec.file, party->spec.keyFields, header, party->spec.headerField}});
}

void PartyTables::addPipelines(report::Report &report)
{
    for (const auto &party : m_parties)
        report.addPipeline(party->pipeline);
}

void PartyTables::open()
{
    for (const auto &party : m_parties)
        party->table.open();
}

void PartyTables::close()
{
    for (auto it = m_parties.rbegin(); it != m_parties.rend(); ++it)
        (*it)->table.close();
}

} // namespace documents

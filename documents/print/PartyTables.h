// The tables a document header's codes look up as its parties (the customer, the ship-to customer, the
// vendor), each with its pipeline: linked to the header, opened and closed by the print dialog alone.
#pragma once

#include "platform/db/Table.h"
#include "platform/report/DataSetPipeline.h"

#include <memory>
#include <vector>

namespace db {
class Database;
class DataSource;
}
namespace report {
class Report;
}

namespace documents {

// A table a header's code looks up, as the document's party.
struct PartyTable
{
    const char *name;         // the table, "taClient"
    const char *pipeline;     // its pipeline, "ppBDEPipelineClient"
    const char *file;         // "CLIENT.DB"
    const char *keyFields;    // "ClientCode"
    const char *headerField;  // the header's field that gives the key, "ShipTo"
};

// The customer and the ship-to customer of a sales header.
inline constexpr PartyTable clientParty{"taClient", "ppBDEPipelineClient", "CLIENT.DB", "ClientCode", "ClientCode"};
inline constexpr PartyTable shipToParty{"taShipTo", "ppBDEPipelineShipTo", "CLIENT.DB", "ClientCode", "ShipTo"};

class PartyTables
{
public:
    explicit PartyTables(const std::vector<PartyTable> &parties);
    ~PartyTables();

    // Each table on the database, following the header record.
    void link(db::Database *database, db::DataSource *header);
    // The pipelines, in the parties' order.
    void addPipelines(report::Report &report);
    void open();
    void close();   // in the reverse order

    db::Table &table(int index) { return m_parties.at(std::size_t(index))->table; }
    const report::DataSetPipeline &pipeline(int index) const { return m_parties.at(std::size_t(index))->pipeline; }

private:
    struct Party
    {
        explicit Party(const PartyTable &spec);
        PartyTable spec;
        db::Table table;
        report::DataSetPipeline pipeline;
    };

    std::vector<std::unique_ptr<Party>> m_parties;
};

} // namespace documents

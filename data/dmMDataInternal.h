// Internals of the data module shared by its sources: the shape of each cached document and the
// checkpoint of the failed-save repair. Not for use outside the module.
#pragma once

#include "data/dmMData.h"

#include <utility>
#include <vector>

struct TdmMasterData::DocumentShape {
    db::Table TdmMasterData::*header;
    db::Table TdmMasterData::*lines;             // nullptr for a document without lines
    db::DataSource TdmMasterData::*headerSource;
    const char* linesTable;      // for the highest line number; nullptr without lines
    const char* keyField;        // header key = the lines' link field
    std::vector<db::Table TdmMasterData::*> applied;   // in order
    bool generalLedger;          // applies and discards the ledger datasets while GLLink is on
};

struct TdmMasterData::Checkpoint {
    Document document;
    TdmMasterDataSavedValues saved;
    db::State headerState = db::State::Browse;
    db::Bookmark headerRow;                      // the stored row of an edited or browsed header
    std::vector<std::pair<db::Field*, QVariant>> buffer;   // the header's data fields as typed
    std::vector<db::DataSet*> emptyLogs;         // datasets of the apply set with nothing pending
};

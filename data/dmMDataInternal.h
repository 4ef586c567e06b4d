// Internals of the data module shared by its sources: the checkpoints of the failed-save and failed-line
// repairs. Not for use outside the module.
#pragma once

#include "data/dmMData.h"

#include <utility>
#include <vector>

// A record's data fields and their values.
using FieldValues = std::vector<std::pair<db::Field*, QVariant>>;

struct TdmMasterData::Checkpoint {
    Document document;
    TdmMasterDataSavedValues saved;
    db::State headerState = db::State::Browse;
    db::Bookmark headerRow;                      // the stored row of an edited or browsed header
    FieldValues buffer;                          // the header's data fields as typed
    std::vector<db::DataSet*> emptyLogs;         // datasets of the apply set with nothing pending
};

// The document as it stood when one of its lines' post or delete began.
struct TdmMasterData::LineCheckpoint {
    Document document;
    TdmMasterDataSavedValues saved;
    bool deleting = false;
    db::State lineState = db::State::Browse;
    db::Bookmark lineRow;                        // the line's row, unless it is new
    FieldValues line, header;                    // their data fields as they stood (the line's as typed)
    FieldValues lineRan, headerRan;              // the same once the before-post ran
    std::vector<db::Table*> marked;              // the apply set, each log marked
    bool running = false;                        // the line's rules run now
};

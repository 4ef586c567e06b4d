// One printed instance of a band (or of the part of a band between sub-reports), laid out and
// with its values rendered, waiting to be placed on a page. x is absolute, y relative to its top.
#pragma once

#include "platform/report/PageModel.h"

#include <QVariant>

#include <memory>
#include <vector>

namespace report {

// The values of the fields that page bands and group footers show, then those of the page bands'
// sums and variables, taken when a band is generated, so that a footer shows the record and the
// figures its page or group ended on.
using Snapshot = std::vector<QVariant>;
using SnapshotPtr = std::shared_ptr<const Snapshot>;

struct BandOutput
{
    double height = 0;
    std::vector<PageItem> items;
    SnapshotPtr context;
    // What a page this band opens shows in its header, when that differs from `context`: a detail
    // band's record with the sums as they stood before it counted, so a header brings forward the
    // figures the previous page's footer carried.
    SnapshotPtr openingContext;
    bool newPageBefore = false;
    bool resetPageNumber = false;
};

} // namespace report

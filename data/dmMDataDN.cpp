// Delivery note handlers of the data module: line numbers, the header's quantity totals, the header stamp,
// the apply after every header post and delete. A note carries quantities only: nothing here may touch
// stock, journals, balances, open items or order lines.
#include "data/RuleHelpers.h"
#include "data/dmMData.h"

#include <climits>

using Doc = TdmMasterData::Document;

void TdmMasterData::taDNBeforeInsert(db::DataSet&)
{
    NextItemNo = 1;
}

void TdmMasterData::taDNBeforeEdit(db::DataSet&)
{
    nextItemNoFromLines(Doc::DN);
}

void TdmMasterData::taDNAfterEdit(db::DataSet& ds)
{
    stampModified(ds);
}

void TdmMasterData::taDNBeforePost(db::DataSet& ds)
{
    stampModified(ds);
}

void TdmMasterData::taDNBeforeDelete(db::DataSet&)
{
    DeleteDNItems();
}

void TdmMasterData::taDNAfterDelete(db::DataSet&)
{
    applyDocument(Doc::DN);
}

void TdmMasterData::taDNBeforeCancel(db::DataSet&)
{
    deleteLinesOfNewHeader(Doc::DN);
}

void TdmMasterData::taDNAfterCancel(db::DataSet&)
{
    discardDocument(Doc::DN);
}

void TdmMasterData::taDNAfterOpen(db::DataSet& ds)
{
    ds.last();
}

void TdmMasterData::taDNItemBeforePost(db::DataSet& ds)
{
    numberNewLine(ds);
}

void TdmMasterData::taDNItemAfterPost(db::DataSet&)
{
    ++NextItemNo;
    SumDNItems();
}

void TdmMasterData::taDNItemAfterDelete(db::DataSet&)
{
    SumDNItems();
}

// Plain floating-point sums: quantities are counts, not money. The walk reads the lines without moving
// the line dataset, so its current line (and a grid on it) stays where it was, also after an error.
void TdmMasterData::SumDNItems()
{
    if (!rules::isEditing(taDN))
        return;
    double large = 0, small = 0, total = 0;
    const db::Field& largeQty = taDNItem.field(u"LargeQty");
    const db::Field& smallQty = taDNItem.field(u"SmallQty");
    const db::Field& qty = taDNItem.field(u"Qty");
    taDNItem.readRows({}, INT_MAX, [&](const db::Bookmark&) {
        large += largeQty.asFloat();
        small += smallQty.asFloat();
        total += qty.asFloat();
    });
    rules::setIfChanged(taDN, u"TotalLargeQty", large);
    rules::setIfChanged(taDN, u"TotalSmallQty", small);
    rules::setIfChanged(taDN, u"TotalQty", total);
}

void TdmMasterData::DeleteDNItems()
{
    deleteAllLines(Doc::DN);
}

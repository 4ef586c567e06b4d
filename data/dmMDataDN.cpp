// Delivery note handlers of the data module: line numbers, the header stamp, the apply after every header
// post and delete. The header's quantity totals take the places marked below.
#include "data/dmMData.h"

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
    // Place for the header's quantity totals.
}

void TdmMasterData::taDNItemAfterDelete(db::DataSet&)
{
    // Place for the header's quantity totals.
}

void TdmMasterData::DeleteDNItems()
{
    deleteAllLines(Doc::DN);
}

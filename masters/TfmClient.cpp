/*
 * Sets up the customer party window from the customer side and keeps fmClient pointing at the live
 * instance.
 */
#include "masters/TfmClient.h"

#include "data/dmMData.h"

TfmClient* fmClient = nullptr;

namespace {

PartyKind customer(TdmMasterData& m)
{
    PartyKind kind{.master = {}, .side = &data::customerSide};
    MasterWindowSettings& s = kind.master;
    s.formName = "fmClient";
    s.section = "TfmClient";
    s.fid = TfmClient::functionNumber;
    // The party table and source are read through the side's member pointers, so they are always
    // the ones the side names.
    s.table = &(m.*kind.side->partyTable);
    s.source = &(m.*kind.side->partySource);
    s.keyField = "ClientCode";
    s.codeEditName = "DBEditClientCode";
    s.balanceField = "CurrentBal";
    s.tables = {&m.taClient,        &m.taTerms,      &m.taPayment,    &m.taCompany, &m.taCurrency,
                &m.taClientOpening, &m.taArUnpaid,   &m.ClientSearch, &m.taCShipTo, &m.taStaff,
                &m.taCClass};
    s.searchDialog = "wwLpDlgClient";
    s.searchSource = &m.dsClientSearch;
    s.copiedFields = {"EName",   "CName",      "EAdd1",        "EAdd2",        "EAdd3",    "ECountry",
                      "Zip",     "Tel1",       "DirectLine",   "Fax1",         "Contact1", "Memo",
                      "EMail",   "CreditLtd",  "PriceCode",    "DiscountRate", "PayType",  "CurCode",
                      "PaymentTerm", "BankCode", "IsIssueStatment", "URL",     "Salesman", "Class",
                      "ShipTo"};
    return kind;
}

}  // namespace

TfmClient::TfmClient(TdmMasterData& dm, QWidget* owner) : PartyWindow(dm, customer(dm), owner)
{
    // The code edit is the base window's; this name only aliases it.
    DBEditClientCode = codeEdit;
    fmClient = this;
}

TfmClient::~TfmClient()
{
    // The global is cleared only while it still points here, so a newer window's registration
    // survives.
    if (fmClient == this)
        fmClient = nullptr;
}

/*
 * Sets up the shared party window for vendors. A settings builder names the table and source
 * through vendorSide, along with the key field, the code edit, the tables opened, the search
 * dialog and the fields to copy. The constructor publishes the window through the global fmVendor
 * pointer, and the destructor clears that pointer only if it still points to this window.
 */
#include "masters/TfmVendor.h"

#include "data/dmMData.h"

TfmVendor* fmVendor = nullptr;

namespace {

PartyKind vendor(TdmMasterData& m)
{
    PartyKind kind{.master = {}, .side = &data::vendorSide};
    MasterWindowSettings& s = kind.master;
    s.formName = "fmVendor";
    s.section = "TfmVendor";
    s.fid = TfmVendor::functionNumber;
    // table and source are member pointers of vendorSide, applied to the given module, so they
    // resolve to that module's own members.
    s.table = &(m.*kind.side->partyTable);
    s.source = &(m.*kind.side->partySource);
    s.keyField = "VendorCode";
    s.codeEditName = "DBEditVendorCode";
    s.balanceField = "CurrentBal";
    s.tables = {&m.taVendor,   &m.taTerms,      &m.taPayment,       &m.taCompany,   &m.taCurrency,
                &m.taApUnpaid, &m.taVendorOpening, &m.VendorSearch, &m.taCClass};
    s.searchDialog = "wwLpDlgVendor";
    s.searchSource = &m.dsVendorSearch;
    s.copiedFields = {"EName",     "CName",       "EAdd1",     "EAdd2",        "EAdd3",       "ECountry",
                      "Zip",       "Tel1",        "DirectLine", "Fax1",        "Contact1",    "Memo",
                      "EMail",     "CreditLtd",   "PriceCode", "DiscountRate", "PayType",     "CurCode",
                      "PaymentTerm", "BankCode",  "IsIssueStatment", "URL",    "Class"};
    return kind;
}

}  // namespace

TfmVendor::TfmVendor(TdmMasterData& dm, QWidget* owner) : PartyWindow(dm, vendor(dm), owner)
{
    DBEditVendorCode = codeEdit;
    fmVendor = this;
}

TfmVendor::~TfmVendor()
{
    // Another vendor window may have taken over the pointer since; clearing it only when it is
    // this window keeps that other window reachable.
    if (fmVendor == this)
        fmVendor = nullptr;
}

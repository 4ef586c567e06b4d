// The customer's and the vendor's side of the books, stated once: the party table with its code, the
// journal, the open items and the payments' allocations against them, the opening invoices, the last
// prices, the search twin and the master window. The data module, the document windows and the master
// windows read their tables from here; they keep only their own texts and object names.
//   const data::PartySide& side = data::sideOf(TdmMasterData::Party::Vendor);
//   db::Database::tableNameOf(QLatin1String(side.openItemFile))   // "ApUnpay"
// File names are as the catalogue opens them; a table's name is its file's name without ".DB", compared
// without regard to case as SQL does.
#pragma once

#include "data/dmMData.h"

namespace data {

struct PartySide {
    TdmMasterData::Party party;
    db::Table TdmMasterData::*partyTable;           // taClient
    db::DataSource TdmMasterData::*partySource;     // dsClient
    const char* partyFile;                          // "client.DB"
    const char16_t* codeField;                      // "ClientCode": also the link of every table below
    db::Table TdmMasterData::*journal;              // taArJnl: the invoices' and payments' journal rows
    const char* journalFile;                        // "ARJNL.DB"
    db::Table TdmMasterData::*openItems;            // taArUnpaid: what is owed, invoice by invoice
    const char* openItemFile;                       // "Arunpay.DB"
    db::Query TdmMasterData::*openItemList;         // taUnpayInv: a payment's candidates
    const char* allocationFile;                     // "ARPAID.DB": the payments' lines against open items
    db::Table TdmMasterData::*openings;             // taClientOpening: the opening invoices
    db::Table TdmMasterData::*lastPrices;           // taLastPrice: by party and item
    db::Table TdmMasterData::*search;               // ClientSearch: the party table's search twin
    const char* masterWindow;                       // "TfmClient", opened by F6 on a party lookup
    int sign;                                       // +1: the balance is owed to us; -1: we owe it
};

inline constexpr PartySide customerSide{
    .party = TdmMasterData::Party::Client,
    .partyTable = &TdmMasterData::taClient,
    .partySource = &TdmMasterData::dsClient,
    .partyFile = "client.DB",
    .codeField = u"ClientCode",
    .journal = &TdmMasterData::taArJnl,
    .journalFile = "ARJNL.DB",
    .openItems = &TdmMasterData::taArUnpaid,
    .openItemFile = "Arunpay.DB",
    .openItemList = &TdmMasterData::taUnpayInv,
    .allocationFile = "ARPAID.DB",
    .openings = &TdmMasterData::taClientOpening,
    .lastPrices = &TdmMasterData::taLastPrice,
    .search = &TdmMasterData::ClientSearch,
    .masterWindow = "TfmClient",
    .sign = 1,
};

inline constexpr PartySide vendorSide{
    .party = TdmMasterData::Party::Vendor,
    .partyTable = &TdmMasterData::taVendor,
    .partySource = &TdmMasterData::dsVendor,
    .partyFile = "vendor.DB",
    .codeField = u"VendorCode",
    .journal = &TdmMasterData::taApJnl,
    .journalFile = "ApJnl.db",
    .openItems = &TdmMasterData::taApUnpaid,
    .openItemFile = "ApUnpay.db",
    .openItemList = &TdmMasterData::taUnPayApInv,
    .allocationFile = "ApPaid.db",
    .openings = &TdmMasterData::taVendorOpening,
    .lastPrices = &TdmMasterData::taVLastPrice,
    .search = &TdmMasterData::VendorSearch,
    .masterWindow = "TfmVendor",
    .sign = -1,
};

constexpr const PartySide& sideOf(TdmMasterData::Party party)
{
    return party == TdmMasterData::Party::Client ? customerSide : vendorSide;
}

// A side's table name from its file: "ARJNL.DB" -> "ARJNL".
inline QString tableOf(const char* file)
{
    return db::Database::tableNameOf(QLatin1String(file));
}

}  // namespace data

// The data module's catalogue: every dataset with its table, index, master link, caching, filter and fields,
// every data source with its automatic-edit flag, and the connection.
#include "data/dmMData.h"

#include "data/RecordLayouts.h"
#include "data/PartySide.h"
#include "data/UserAdministration.h"
#include "data/dmMDataInternal.h"
#include "platform/db/DatabaseError.h"

#include <algorithm>

TdmMasterData* dmMasterData = nullptr;

namespace {

// Each row configures one dataset of the module. declareCatalogue walks this array twice: first to
// register every table for name lookups, then to give each table its database, file, fields,
// index, master link and caching. The array order is also the registration order, so it decides
// which dataset dataSetByName finds first.
struct TableEntry {
    // A pointer to a member rather than to an object, so one constexpr array serves the module
    // instance. It is resolved with this->* inside the member functions.
    db::Table TdmMasterData::*table;
    const char* file;
    // Passed as it stands to setIndexFields. Compound keys are separated by semicolons, as in
    // "BillNo;ItemNo;Reason". taSystemNo and taSrSearch give an empty string.
    const char* index;
    // Null means the table has no master link. When set, the table is tied to that data source
    // through masterFields. For example, taInvItem follows dsInvoice on "InvoiceNo", while taJnl
    // follows dsInvoice on "ARJnlNo" although its own index is "JnlNo".
    db::DataSource TdmMasterData::*master;
    const char* masterFields;
    // Drives both setCachedUpdates and setSharedReads, so a table either gets both or neither.
    bool cached;
};

using M = TdmMasterData;

// The order-line tables are cached too: the documents that move their shipped quantities apply them in
// their own transaction, so a cancelled or failed document leaves no quantity behind.
constexpr TableEntry tableEntries[] = {
    {&M::taStock, "stock.db", "StockCode", nullptr, nullptr, false},
    {&M::StockSearch, "stock.DB", "StockCode", nullptr, nullptr, true},
    {&M::taClient, "client.DB", "ClientCode", nullptr, nullptr, false},
    {&M::ClientSearch, "client.db", "ClientCode", nullptr, nullptr, true},
    {&M::InvClient, "CLIENT.DB", "ClientCode", &M::dsInvoice, "ClientCode", false},
    {&M::taCShipTo, "Client.DB", "ClientCode", nullptr, nullptr, false},
    {&M::taVendor, "vendor.DB", "VendorCode", nullptr, nullptr, false},
    {&M::VendorSearch, "vendor.DB", "VendorCode", nullptr, nullptr, true},
    {&M::taSystemNo, "systemno.DB", "", nullptr, nullptr, false},
    {&M::taCompany, "company.db", "CoCode", nullptr, nullptr, false},
    {&M::taCurrency, "currency.db", "CurCode", nullptr, nullptr, false},
    {&M::taTerms, "terms.db", "TermsCode", nullptr, nullptr, false},
    {&M::taPayment, "pmethods.db", "PaymentMethodCode", nullptr, nullptr, false},
    {&M::taTax, "tax.db", "TaxCode", nullptr, nullptr, false},
    {&M::taStaff, "Staff.db", "StaffCode", nullptr, nullptr, false},
    {&M::taCClass, "Class.DB", "ClassCode", nullptr, nullptr, false},
    {&M::taStockJnl, "stockjnl.db", "BillNo;ItemNo;Reason", nullptr, nullptr, true},
    {&M::taStockAdjustment, "stockadj.db", "JnlNo", nullptr, nullptr, true},
    {&M::taInvoice, "invoice.db", "InvoiceNo", nullptr, nullptr, true},
    {&M::taInvItem, "invitem.db", "InvoiceNo", &M::dsInvoice, "InvoiceNo", true},
    {&M::taInvoiceSearch, "INVOICE.DB", "InvoiceNo", nullptr, nullptr, false},
    {&M::taSR, "SR.db", "InvoiceNo", nullptr, nullptr, true},
    {&M::taSRItem, "SRItem.db", "InvoiceNo", &M::dsSR, "InvoiceNo", true},
    {&M::taSrSearch, "SR.db", "", nullptr, nullptr, false},
    {&M::taDN, "DN.db", "DNNo", nullptr, nullptr, true},
    {&M::taDNItem, "DNItem.db", "DNNo", &M::dsDN, "DNNo", true},
    {&M::taDNSearch, "DN.db", "DNNo", nullptr, nullptr, false},
    {&M::taPurchase, "purchase.db", "InvoiceNo", nullptr, nullptr, true},
    {&M::taPurItem, "PurItem.db", "InvoiceNo;ItemNo", &M::dsPurchase, "InvoiceNo", true},
    {&M::taPurSearch, "purchase.db", "InvoiceNo", nullptr, nullptr, false},
    {&M::taVR, "VR.db", "InvoiceNo", nullptr, nullptr, true},
    {&M::taVrItem, "VRItem.db", "InvoiceNo", &M::dsVR, "InvoiceNo", true},
    {&M::taVrSearch, "VR.db", "InvoiceNo", nullptr, nullptr, false},
    {&M::taGoodsReceipt, "GR.db", "GoodsReceiptNo", nullptr, nullptr, true},
    {&M::taGRItem, "GRItem.db", "GoodsReceiptNo", &M::dsGoodsReceipt, "GoodsReceiptNo", true},
    {&M::taArJnl, data::customerSide.journalFile, "JnlNo;BillNo", nullptr, nullptr, true},
    {&M::taArPay, data::customerSide.journalFile, "JnlNo;BillNo", nullptr, nullptr, true},
    {&M::taARPayItem, data::customerSide.allocationFile, "JnlNo", &M::dsArPay, "JnlNo", true},
    {&M::taArPaySearch, data::customerSide.journalFile, "JnlNo;BillNo", nullptr, nullptr, false},
    {&M::taArUnpaid, data::customerSide.openItemFile, "InvoiceNo", nullptr, nullptr, true},
    {&M::taClientOpening, "aropen.DB", "InvoiceNo", nullptr, nullptr, true},
    {&M::taClientOpeningUnpaid, data::customerSide.openItemFile, "InvoiceNo", nullptr, nullptr, true},
    {&M::taApJnl, data::vendorSide.journalFile, "JnlNo;BillNo", nullptr, nullptr, true},
    {&M::taApPay, data::vendorSide.journalFile, "JnlNo", nullptr, nullptr, true},
    {&M::taApPayItem, data::vendorSide.allocationFile, "JnlNo;ItemNo", &M::dsApPay, "JnlNo", true},
    {&M::taApPaySearch, data::vendorSide.journalFile, "JnlNo;BillNo", nullptr, nullptr, false},
    {&M::taApUnpaid, data::vendorSide.openItemFile, "InvoiceNo", nullptr, nullptr, true},
    {&M::taVendorOpening, "ApOpen.db", "InvoiceNo", nullptr, nullptr, true},
    {&M::taVendorOpeningUnpaid, data::vendorSide.openItemFile, "InvoiceNo", nullptr, nullptr, true},
    {&M::taLastPrice, "lastpric.db", "ClientCode;InventoryCode", nullptr, nullptr, true},
    {&M::taVLastPrice, "VLastPri.db", "VendorCode;InventoryCode", nullptr, nullptr, true},
    {&M::taSoItem, "soitem.DB", "OrderNo", nullptr, nullptr, true},
    {&M::taPOItem, "poitem.DB", "OrderNo", nullptr, nullptr, true},
    {&M::taJnl, "JNL.DB", "JnlNo", &M::dsInvoice, "ARJnlNo", true},
    {&M::taACChart, "acchart.DB", "AccountCode", nullptr, nullptr, true},
    {&M::taACBal, "ACBAL.DB", "AccountCode;Period", nullptr, nullptr, true},
    {&M::taACChartBal, "ACBal.db", "AccountCode", &M::dsACChart, "AccountCode", false},
    {&M::taACDef, "ACDEF.DB", "ID", nullptr, nullptr, false},
    {&M::taPeriod, "PERIOD.DB", "Period", nullptr, nullptr, false},
    {&M::taUser, "NUser.db", "USERID", nullptr, nullptr, false},
    {&M::taFunction, "NRight.DB", "UserID", &M::dsUser, "USERID", false},
    {&M::taEFunction, "Function.DB", "FID", nullptr, nullptr, false},
    {&M::taDefACChart, "ACCHART.DB", "AccountCode", nullptr, nullptr, false},
};

// The read-only tables beside the program; every other table is in the data folder.
constexpr db::Table TdmMasterData::*programFolderTables[] = {&M::taEFunction, &M::taDefACChart};

// The file serves twice: declareCatalogueFields looks up the record layout by it, and
// data::tableOf turns it into the table name in the query's from clause.
struct QueryEntry {
    db::Query TdmMasterData::*query;
    const char* file;
};

// The allocation lists stand for all open items until the payment windows narrow them to one partner.
constexpr QueryEntry allocationLists[] = {{data::customerSide.openItemList, data::customerSide.openItemFile},
                                          {data::vendorSide.openItemList, data::vendorSide.openItemFile}};

// Decides both which database a table is bound to and which folder its record layout is looked up
// for. It is a linear search of programFolderTables: taEFunction gives Program, and taStock, being
// absent from that list, gives Data.
data::TableFolder folderOf(db::Table TdmMasterData::*table)
{
    const bool besideTheProgram = std::ranges::find(programFolderTables, table) != std::end(programFolderTables);
    return besideTheProgram ? data::TableFolder::Program : data::TableFolder::Data;
}

// Columns that the posting rules move by an amount: written as deltas, so two copies posting at once both
// count.
struct AccumulatorEntry {
    // The table is named by member pointer, as in TableEntry. The flag is set on the field of that
    // table after its fields have been declared.
    db::Table TdmMasterData::*table;
    const char* field;
};

// A table and its search twin are listed separately (taStock and StockSearch, taClient and
// ClientSearch). They are distinct datasets over the same file, and each marks its own fields.
constexpr AccumulatorEntry accumulators[] = {
    {&M::taStock, "StockOnHand"},      {&M::taStock, "StockOnOrder"},     {&M::taStock, "StockOnPurchase"},
    {&M::StockSearch, "StockOnHand"},  {&M::StockSearch, "StockOnOrder"}, {&M::StockSearch, "StockOnPurchase"},
    {&M::taClient, "CurrentBal"},      {&M::ClientSearch, "CurrentBal"},
    {&M::taVendor, "CurrentBal"},      {&M::VendorSearch, "CurrentBal"},
    {&M::taArUnpaid, "Paid"},          {&M::taArUnpaid, "ForPaid"},
    {&M::taApUnpaid, "Paid"},          {&M::taApUnpaid, "ForPaid"},
    {&M::taClientOpeningUnpaid, "Paid"}, {&M::taClientOpeningUnpaid, "ForPaid"},
    {&M::taVendorOpeningUnpaid, "Paid"}, {&M::taVendorOpeningUnpaid, "ForPaid"},
    {&M::taSoItem, "ShipedQty"},       {&M::taPOItem, "ShipedQty"},
    {&M::taACChart, "CurrentBal"},     {&M::taACBal, "CurrentBal"},       {&M::taACBal, "YTDBal"},
};

// The name is what dataSourceByName compares against, case-insensitively. autoEdit goes straight
// to setAutoEdit when the catalogue is declared.
struct SourceEntry {
    const char* name;
    db::DataSource TdmMasterData::*source;
    bool autoEdit;
};

// dataSourceByName returns the first match in this order, so two names differing only in case
// would leave the second one unreachable.
constexpr SourceEntry sourceEntries[] = {
    {"dsClient", &M::dsClient, false},           {"dsStock", &M::dsStock, false},
    {"dsSystemNo", &M::dsSystemNo, true},        {"dsCompany", &M::dsCompany, true},
    {"dsCurrency", &M::dsCurrency, true},        {"dsTerms", &M::dsTerms, true},
    {"dsPayment", &M::dsPayment, true},          {"dsTax", &M::dsTax, true},
    {"dsStockJnl", &M::dsStockJnl, false},       {"dsInvoice", &M::dsInvoice, false},
    {"dsInvItem", &M::dsInvItem, false},         {"dsClientSearch", &M::dsClientSearch, false},
    {"dsArJnl", &M::dsArJnl, false},             {"dsLastPrice", &M::dsLastPrice, true},
    {"dsStaff", &M::dsStaff, false},             {"dsStockAdjustment", &M::dsStockAdjustment, false},
    {"dsGoodsReceipt", &M::dsGoodsReceipt, false}, {"dsGRItem", &M::dsGRItem, false},
    {"dsInvClient", &M::dsInvClient, false},     {"dsArUnPaid", &M::dsArUnPaid, false},
    {"dsClientOpening", &M::dsClientOpening, true}, {"dsArPayItem", &M::dsArPayItem, false},
    {"dsArPay", &M::dsArPay, false},             {"dsVendor", &M::dsVendor, false},
    {"dsVendorSearch", &M::dsVendorSearch, false}, {"dsVendorOpening", &M::dsVendorOpening, true},
    {"dsApPay", &M::dsApPay, false},             {"dsApPayItem", &M::dsApPayItem, false},
    {"dsApJnl", &M::dsApJnl, false},             {"dsVLastPrice", &M::dsVLastPrice, true},
    {"dsApUnpaid", &M::dsApUnpaid, false},       {"dsPurchase", &M::dsPurchase, false},
    {"dsPurItem", &M::dsPurItem, false},         {"dsACChart", &M::dsACChart, false},
    {"dsUser", &M::dsUser, false},               {"dsFunction", &M::dsFunction, true},
    {"dsACChartBal", &M::dsACChartBal, true},    {"dsInvoiceSearch", &M::dsInvoiceSearch, false},
    {"dsPurSearch", &M::dsPurSearch, false},     {"dsCClass", &M::dsCClass, true},
    {"dsDN", &M::dsDN, false},                   {"dsDNItem", &M::dsDNItem, false},
    {"dsSR", &M::dsSR, false},                   {"dsSrItem", &M::dsSrItem, false},
    {"dsSrSearch", &M::dsSrSearch, true},        {"dsVR", &M::dsVR, false},
    {"dsVrItem", &M::dsVrItem, false},           {"dsVrSearch", &M::dsVrSearch, false},
    {"dsArPaySearch", &M::dsArPaySearch, false}, {"dsApPaySearch", &M::dsApPaySearch, false},
};

// Adds one field per layout entry, keeping the layout's name, kind, size and role. A missing
// layout throws DatabaseError naming the dataset.
void declareLayout(const TdmMasterData& module, db::DataSet& dataSet, const data::TableLayout* layout, const QString& name)
{
    if (!layout)
        throw db::DatabaseError(QStringLiteral("No record layout for %1").arg(name));
    for (const data::FieldLayout& f : layout->fields) {
        db::Field& field = dataSet.addField(QString::fromLatin1(f.name), f.kind, f.size, f.role);
        // Currency-kind fields are flagged as currency here, so callers of declareLayout need not
        // set it themselves.
        field.currency = f.kind == db::FieldKind::Currency;
        if (f.role == db::FieldRole::Lookup) {
            // The lookup source is resolved by name through dataSetByName. This is why
            // declareCatalogue registers every dataset before declaring any fields. A name that
            // matches nothing leaves the source null.
            field.lookup.source = module.dataSetByName(QString::fromLatin1(f.lookup.sourceDataSet));
            field.lookup.keyFields = QString::fromLatin1(f.lookup.keyFields);
            field.lookup.sourceKeyFields = QString::fromLatin1(f.lookup.sourceKeyFields);
            field.lookup.resultField = QString::fromLatin1(f.lookup.resultField);
        }
    }
}

// The layout comes from recordLayoutOf, which knows only the tables in tableEntries and the two
// allocation queries. Any other dataset reaches declareLayout with a null layout and throws.
void declareCatalogueFields(const TdmMasterData& module, db::DataSet& dataSet)
{
    declareLayout(module, dataSet, module.recordLayoutOf(dataSet), dataSet.name());
}

}  // namespace

// The catalogue must come first. bindDocumentEvents looks up fields by name, such as ClientCode
// and InventoryCode, and those fields exist only once the layouts have been declared.
TdmMasterData::TdmMasterData()
{
    declareCatalogue();
    bindDocumentEvents();
    bindMasterEvents();
}

void TdmMasterData::declareCatalogue()
{
    // Registration happens in a pass of its own, ahead of field declaration, so lookup fields
    // declared later can find any table regardless of its position in the array.
    for (const TableEntry& e : tableEntries)
        dataSets_.push_back(&(this->*e.table));
    // The queries are registered after the tables. A table and a query sharing a name would
    // therefore resolve to the table.
    for (db::Query* q : {&taUnpayInv, &taUnPayApInv, &quItemNo, &quMaxCode, &quSearch})
        dataSets_.push_back(q);
    for (const SourceEntry& s : sourceEntries) {
        db::DataSource& source = this->*s.source;
        source.setAutoEdit(s.autoEdit);
        // Stored as a name and pointer pair; nothing else registers data sources.
        dataSources_.emplace_back(QString::fromLatin1(s.name), &source);
    }

    for (const TableEntry& e : tableEntries) {
        db::Table& table = this->*e.table;
        // Each table's database is chosen by folderOf: the two program-folder tables use
        // programTables, and every other table uses dsOndrel.
        table.setDatabase(folderOf(e.table) == data::TableFolder::Program ? &programTables : &dsOndrel);
        table.setTableName(QString::fromLatin1(e.file));
        // Fields are declared before the index and master link are set, since both of those name
        // fields of this table.
        declareCatalogueFields(*this, table);
        table.setIndexFields(QString::fromLatin1(e.index));
        if (e.master)
            table.setMaster(&(this->*e.master), QString::fromLatin1(e.masterFields));
        // For example, taInvoice (true) buffers its changes and shares reads, while
        // taInvoiceSearch (false) does neither.
        table.setCachedUpdates(e.cached);
        // A cached post writes nothing to the file, while its rules read the same rows several times (the
        // item, the customer, the open item): one read of the file serves a whole post or assignment.
        table.setSharedReads(e.cached);
    }
    // Runs after the loop above, so every field named in accumulators has already been declared on
    // its table.
    for (const AccumulatorEntry& a : accumulators)
        (this->*a.table).field(QString::fromLatin1(a.field)).accumulator = true;
    // Master rows that every copy's postings touch: beside the accumulators the rules only overwrite
    // (last prices, last trade date, average cost), and the latest document's values stand.
    for (db::Table* shared : {&StockSearch, &ClientSearch, &VendorSearch, &taLastPrice, &taVLastPrice})
        shared->setLastWriterWins(true);
    // The purchases' average cost follows the stock on hand it is the average of.
    StockSearch.field(u"AvgePurPrice").averageOver = &StockSearch.field(u"StockOnHand");

    // Only the payment rows of the two journals.
    const QList<db::FieldCompare> paymentRows = {{QStringLiteral("VoucherType"), db::FieldCompare::Equal, QStringLiteral("PM")},
                                                 {QStringLiteral("Source"), db::FieldCompare::NotEqual, QStringLiteral("GL")}};
    // The same VoucherType and Source conditions filter both payment tables and both payment
    // search tables. setFiltered(true) follows the conditions so that they take effect.
    for (db::Table* journal : {&taArPay, &taApPay, &taArPaySearch, &taApPaySearch}) {
        journal->setFilterConditions(paymentRows);
        journal->setFiltered(true);
    }
    // Only the rights rows of this program's functions.
    taFunction.setFilterConditions({{QStringLiteral("INV"), db::FieldCompare::Equal, true}});
    // Limits taFunction to rows whose INV field is true, on top of its master link to dsUser.
    taFunction.setFiltered(true);
    // A rights row names its function as the Function list does; only a new user's copy writes the names.
    UserAdministration::setFunctionNamesReadOnly(taFunction, true);

    // Each allocation query gets the layout of its open-item file, plus a calculated currency
    // field named Balance. Its SQL selects every row of that file.
    for (const QueryEntry& e : allocationLists) {
        db::Query& query = this->*e.query;
        query.setDatabase(&dsOndrel);
        declareCatalogueFields(*this, query);
        query.addField(QStringLiteral("Balance"), db::FieldKind::Currency, 0, db::FieldRole::Calculated).currency = true;
        query.sql() = QStringList{QStringLiteral("Select *"), QStringLiteral("from \"%1\"").arg(data::tableOf(e.file))};
    }
    // These three queries are only bound to the data folder here. quItemNo receives its SQL each
    // time in nextItemNoFromLines.
    for (db::Query* q : {&quItemNo, &quMaxCode, &quSearch})
        q->setDatabase(&dsOndrel);
}

// Unlike declareCatalogueFields, this picks the layout by file name alone, so it works for
// datasets outside the catalogue. It throws when no layout matches the name.
void TdmMasterData::declareFields(db::DataSet& dataSet, const QString& fileName) const
{
    declareLayout(*this, dataSet, data::findRecordLayout(fileName), fileName);
}

// Matches by object address, not by name. A table's layout is looked up in the folder folderOf
// gives it, while a query's layout uses the default lookup.
const data::TableLayout* TdmMasterData::recordLayoutOf(const db::DataSet& dataSet) const
{
    for (const TableEntry& e : tableEntries)
        if (&(this->*e.table) == &dataSet)
            return data::findRecordLayout(QLatin1StringView(e.file), folderOf(e.table));
    for (const QueryEntry& e : allocationLists)
        if (&(this->*e.query) == &dataSet)
            return data::findRecordLayout(QLatin1StringView(e.file));
    // Null here makes declareLayout throw for this dataset.
    return nullptr;
}

// Disconnects before changing the path. Every data-folder table and query holds a pointer to
// dsOndrel, so they all follow the new folder.
void TdmMasterData::connectDataFolder(const QString& dataFolder)
{
    dsOndrel.disconnect();
    dsOndrel.setPath(dataFolder);
    dsOndrel.connect();
}

// As with the data folder, the connection is closed before the file changes and opened again
// afterwards. taEFunction and taDefACChart follow the new file.
void TdmMasterData::setProgramTablesFile(const QString& filePath)
{
    programTables.disconnect();
    programTables.setFile(filePath, true);
    programTables.connect();
}

// Case-insensitive, returning the first match in registration order (catalogue tables first, then
// the queries). Returns null when nothing matches.
db::DataSet* TdmMasterData::dataSetByName(QStringView name) const
{
    for (db::DataSet* ds : dataSets_)
        if (name.compare(ds->name(), Qt::CaseInsensitive) == 0)
            return ds;
    return nullptr;
}

// Case-insensitive, first match in sourceEntries order; returns null when nothing matches.
db::DataSource* TdmMasterData::dataSourceByName(QStringView name) const
{
    for (const auto& [sourceName, source] : dataSources_)
        if (name.compare(sourceName, Qt::CaseInsensitive) == 0)
            return source;
    return nullptr;
}

// Each stamp is written only if the dataset has that field, so it can be called on any dataset.
// prices in postLastPrice and the DN header both go through here.
void TdmMasterData::stampModified(db::DataSet& dataSet)
{
    if (db::Field* by = dataSet.findField(u"ModifiedBy"))
        by->setString(CurrentUserID);
    if (db::Field* date = dataSet.findField(u"ModifiedDate"))
        date->setDateTime(now());
}

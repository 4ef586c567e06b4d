/*
 * Builds, on first use, the field layout of every table: each data-folder table comes from the
 * generated script's stored fields, reordered by movedFields and extended by addedFields, and the
 * program-folder tables listed by hand follow. The result lives in a function-local static, so the
 * spans handed out by recordLayouts and the pointers from findRecordLayout and TableLayout::field
 * stay valid for the rest of the run. A hand-list entry that names a table or field absent from
 * the script stops the program with qFatal while building. Every name comparison ignores case, and
 * file lookups also ignore a trailing ".db".
 */
#include "data/RecordLayouts.h"

#include "data/PartySide.h"
#include "data/ScriptFields.h"   // generated from Createdb.txt: the stored fields of every data-folder table

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <vector>

namespace data {
namespace {

using K = db::FieldKind;

// A calculated field has no lookup source, so its last member is left empty.
constexpr FieldLayout calculated(const char* name, K kind, int size)
{
    return {name, kind, size, db::FieldRole::Calculated, {}};
}

// The source is stored as given; nothing here checks its names against any table.
constexpr FieldLayout lookup(const char* name, K kind, int size, LookupLayout source)
{
    return {name, kind, size, db::FieldRole::Lookup, source};
}

// What the script cannot say: the calculated and lookup fields the datasets over a table add after its
// stored fields.
struct AddedFields {
    // Matched against the script's file names without regard to case, so the case written here
    // need not follow the script's.
    const char* fileName;
    std::span<const FieldLayout> fields;
};

// String fields carry their length; currency, float, integer and boolean fields pass 0 as their
// size.
constexpr FieldLayout stockAdded[] = {
    calculated("StockBalanceValue", K::Currency, 0),
    calculated("AutoUnitQty", K::String, 50),
};

// Fields are appended after the stored ones in this array's order, which is the order the datasets
// show them.
constexpr FieldLayout invoiceAdded[] = {
    calculated("Balance", K::Currency, 0),
    calculated("TempTaxAmount", K::Currency, 0),
    calculated("AmountAfterDiscount", K::Currency, 0),
    calculated("InvoiceBalanceWord", K::String, 255),
    calculated("LocalBalance", K::Currency, 0),
    calculated("LocalDeposit", K::Currency, 0),
    calculated("LocalDiscountAmount", K::Currency, 0),
    calculated("LocalDiscountAmount2", K::Currency, 0),
    calculated("TotalRemarkSales", K::Currency, 0),
    calculated("NetProfit", K::Currency, 0),
    calculated("LocalAmountAfterDiscount", K::Currency, 0),
    lookup("ShipToName1", K::String, 50, {"taCShipTo", "ShipTo", "ClientCode", "EName"}),
    lookup("ShipToName2", K::String, 50, {"taCShipTo", "ShipTo", "ClientCode", "CName"}),
    lookup("ShipToAdd1", K::String, 50, {"taCShipTo", "ShipTo", "ClientCode", "EAdd1"}),
    lookup("ShipToAdd2", K::String, 50, {"taCShipTo", "ShipTo", "ClientCode", "EAdd2"}),
    lookup("ShipToAdd3", K::String, 50, {"taCShipTo", "ShipTo", "ClientCode", "EAdd3"}),
    lookup("ShipToContact", K::String, 30, {"taCShipTo", "ShipTo", "ClientCode", "Contact1"}),
    lookup("ShipToTel", K::String, 20, {"taCShipTo", "ShipTo", "ClientCode", "Tel1"}),
    lookup("ShipToFax", K::String, 20, {"taCShipTo", "ShipTo", "ClientCode", "Fax1"}),
    calculated("InvoiceCBalanceWord", K::String, 255),
    lookup("TelNo", K::String, 20, {"taClient", "ClientCode", "ClientCode", "Tel1"}),
};

constexpr FieldLayout invitemAdded[] = {
    calculated("StrQty", K::String, 50),
    calculated("Amount", K::Currency, 0),
    calculated("AutoUnitQty", K::String, 50),
    lookup("QtyPerLargeUnit", K::Float, 0, {"taStock", "InventoryCode", "StockCode", "QtyPerLargeUnit"}),
};

constexpr FieldLayout srAdded[] = {
    calculated("Balance", K::Currency, 0),
    lookup("EAdd1", K::String, 50, {"taClient", "ClientCode", "ClientCode", "EAdd1"}),
    lookup("EAdd2", K::String, 50, {"taClient", "ClientCode", "ClientCode", "EAdd2"}),
    lookup("TelNo", K::String, 20, {"taClient", "ClientCode", "ClientCode", "Tel1"}),
    lookup("ShipToName", K::String, 50, {"taCShipTo", "ShipTo", "ClientCode", "EName"}),
    lookup("ShipToAdd1", K::String, 50, {"taCShipTo", "ShipTo", "ClientCode", "EAdd1"}),
    lookup("ShipToAdd2", K::String, 50, {"taCShipTo", "ShipTo", "ClientCode", "EAdd2"}),
    lookup("ShipToAdd3", K::String, 50, {"taCShipTo", "ShipTo", "ClientCode", "EAdd3"}),
    lookup("ShipToContact", K::String, 30, {"taCShipTo", "ShipTo", "ClientCode", "Contact1"}),
    lookup("ShipToTel", K::String, 20, {"taCShipTo", "ShipTo", "ClientCode", "Tel1"}),
    calculated("TempTaxAmount", K::Currency, 0),
};

constexpr FieldLayout sritemAdded[] = {
    calculated("Amount", K::Currency, 0),
    lookup("QtyPerLargeUnit", K::Float, 0, {"taStock", "InventoryCode", "StockCode", "QtyPerLargeUnit"}),
    calculated("StrQty", K::String, 50),
    calculated("AutoUnitQty", K::String, 50),
};

// One array may serve several tables: clientNameAdded is used for DN.db and for the customer
// journal alike.
constexpr FieldLayout clientNameAdded[] = {
    lookup("ClientName", K::String, 50, {"taClient", "ClientCode", "ClientCode", "EName"}),
};

constexpr FieldLayout purchaseAdded[] = {
    lookup("VendorName", K::String, 50, {"taVendor", "VendorCode", "VendorCode", "EName"}),
    calculated("Balance", K::Currency, 0),
    calculated("BalanceWord", K::String, 255),
    calculated("TempTaxAmount", K::Currency, 0),
    calculated("AmountAfterDiscount", K::Currency, 0),
    lookup("Add1", K::String, 50, {"taVendor", "VendorCode", "VendorCode", "EAdd1"}),
    lookup("Add2", K::String, 50, {"taVendor", "VendorCode", "VendorCode", "EAdd2"}),
    lookup("Add3", K::String, 50, {"taVendor", "VendorCode", "VendorCode", "EAdd3"}),
    lookup("Tel1", K::String, 20, {"taVendor", "VendorCode", "VendorCode", "Tel1"}),
    lookup("Fax", K::String, 20, {"taVendor", "VendorCode", "VendorCode", "Fax1"}),
    calculated("LocalDiscountAmount", K::Currency, 0),
    calculated("LocalDiscountAmount2", K::Currency, 0),
    calculated("LocalDeposit", K::Currency, 0),
    calculated("LocalBalance", K::Currency, 0),
    calculated("LocalAmountAfterDiscount", K::Currency, 0),
    lookup("TelNo", K::String, 20, {"taVendor", "VendorCode", "VendorCode", "Tel1"}),
};

constexpr FieldLayout puritemAdded[] = {
    calculated("Amount", K::Currency, 0),
    calculated("StrQty", K::String, 50),
    calculated("AutoUnitQty", K::String, 50),
    lookup("QtyPerLargeQty", K::Float, 0, {"taStock", "InventoryCode", "StockCode", "QtyPerLargeUnit"}),
};

constexpr FieldLayout vrAdded[] = {
    calculated("Balance", K::Currency, 0),
    calculated("TempTaxAmount", K::Currency, 0),
    lookup("VendorName", K::String, 50, {"taVendor", "VendorCode", "VendorCode", "EName"}),
    lookup("Add1", K::String, 50, {"taVendor", "VendorCode", "VendorCode", "EAdd1"}),
    lookup("Add2", K::String, 50, {"taVendor", "VendorCode", "VendorCode", "EAdd2"}),
    lookup("TelNo", K::String, 20, {"taVendor", "VendorCode", "VendorCode", "Tel1"}),
};

constexpr FieldLayout vritemAdded[] = {
    calculated("Amount", K::Currency, 0),
    calculated("AutoUnitQty", K::String, 50),
    calculated("StrQty", K::String, 50),
    lookup("QtyPerLargeUnit", K::Float, 0, {"taStock", "InventoryCode", "StockCode", "QtyPerLargeUnit"}),
};

constexpr FieldLayout gritemAdded[] = {
    calculated("StrQty", K::String, 50),
    calculated("AutoUnitQty", K::String, 50),
};

// The payment allocations of both sides share this one lookup field.
constexpr FieldLayout paymentAccountAdded[] = {
    lookup("AccountCode", K::String, 20, {"taPayment", "PaidBy", "PaymentMethodCode", "AccountCode"}),
};

constexpr FieldLayout balanceAdded[] = {
    calculated("Balance", K::Currency, 0),
};

constexpr FieldLayout vendorNameAdded[] = {
    lookup("VendorName", K::String, 50, {"taVendor", "VendorCode", "VendorCode", "EName"}),
};

constexpr FieldLayout orderLineAdded[] = {
    lookup("QtyPerLargeUnit", K::Float, 0, {"taStock", "InventoryCode", "StockCode", "QtyPerLargeUnit"}),
};

constexpr FieldLayout clientNameAndBalanceAdded[] = {
    lookup("ClientName", K::String, 50, {"taClient", "ClientCode", "ClientCode", "EName"}),
    calculated("Balance", K::Currency, 0),
};

// Entries for the journal and allocation files take their names from PartySide, so they follow any
// file name set there; every table matching an entry gets its fields, and tables with no entry get
// none.
constexpr AddedFields addedFields[] = {
    {"stock.db", stockAdded},
    {"invoice.db", invoiceAdded},
    {"invitem.db", invitemAdded},
    {"SR.db", srAdded},
    {"SRItem.db", sritemAdded},
    {"DN.db", clientNameAdded},
    {"purchase.db", purchaseAdded},
    {"PurItem.db", puritemAdded},
    {"VR.db", vrAdded},
    {"VRItem.db", vritemAdded},
    {"GRItem.db", gritemAdded},
    {data::customerSide.journalFile, clientNameAdded},
    {data::customerSide.allocationFile, paymentAccountAdded},
    {"aropen.DB", balanceAdded},
    {data::vendorSide.journalFile, vendorNameAdded},
    {data::vendorSide.allocationFile, paymentAccountAdded},
    {"ApOpen.db", balanceAdded},
    {"soitem.DB", orderLineAdded},
    {"poitem.DB", orderLineAdded},
    {"quot.DB", clientNameAndBalanceAdded},
    {"SO.db", clientNameAndBalanceAdded},
    {"po.DB", balanceAdded},
};

// The datasets keep the field order of their forms, where a few key fields stand later than in the
// script, whose blocks open with the key: each entry puts field after another, in this order.
struct MovedField {
    const char* fileName;
    const char* field;
    // The field that the moved one is placed right behind, looked up after the moved field has
    // been removed.
    const char* after;
};

// Order matters within a file's entries: for invitem.db, InvoiceNo first goes right after
// ItemDiscount, then ItemNo right after InvoiceNo, giving ItemDiscount, InvoiceNo, ItemNo in that
// order.
constexpr MovedField movedFields[] = {
    {"invitem.db", "InvoiceNo", "ItemDiscount"}, {"invitem.db", "ItemNo", "InvoiceNo"},
    {"GRItem.db", "GoodsReceiptNo", "SmallQty"}, {"GRItem.db", "ItemNo", "ForUnitPrice"},
    {data::customerSide.journalFile, "BillNo", "CurRate"}, {data::customerSide.openItemFile, "InvoiceNo", "ClientCode"},
    {data::customerSide.allocationFile, "JnlNo", "Pay"}, {data::customerSide.allocationFile, "ItemNo", "ForPay"},
    {data::vendorSide.journalFile, "BillNo", "Memo"}, {"ACDEF.DB", "ID", "Costing1"},
    {"NRight.DB", "FID", "Approve"},             {"NRight.DB", "UserID", "Type"},
};

// The read-only tables beside the program, which the script does not create.
constexpr FieldLayout programFunctionFields[] = {
    {"Name", K::String, 60},
    {"CName", K::String, 60},
    {"Type", K::String, 3},
    {"FID", K::Integer, 0},
    {"GL", K::Boolean, 0},
    {"INV", K::Boolean, 0},
    {"ORQ", K::Boolean, 0},
    {"RS", K::Boolean, 0},
    {"HR", K::Boolean, 0},
    {"Ship", K::Boolean, 0},
    {"SGL", K::Boolean, 0},
    {"GName", K::String, 60},
};

// Listed with name, kind and size only; the remaining members keep their defaults.
constexpr FieldLayout programAcchartFields[] = {
    {"AccountCode", K::String, 15},
    {"AccountName", K::String, 50},
    {"AccountCName", K::String, 50},
    {"Type", K::String, 2},
    {"Bank", K::Boolean, 0},
    {"Opening", K::Currency, 0},
    {"CurrentBal", K::Currency, 0},
    {"AccountGName", K::String, 50},
};

// Tagged Program so that findRecordLayout tells these apart from any data-folder table of the same
// name.
constexpr TableLayout programTables[] = {
    {"Function.DB", TableFolder::Program, programFunctionFields},
    {"ACCHART.DB", TableFolder::Program, programAcchartFields},
};

// A case-insensitive comparison through QAnyStringView, usable for Latin-1 names and QString names
// alike.
bool sameName(QAnyStringView a, const char* b)
{
    return QAnyStringView::compare(a, QLatin1StringView(b), Qt::CaseInsensitive) == 0;
}

// Returns the first field of that name; a missing one aborts with the field and the file in the
// message, since the move cannot be applied without it.
std::vector<FieldLayout>::iterator fieldNamed(std::vector<FieldLayout>& fields, const char* name,
                                              const char* fileName)
{
    const auto it = std::find_if(fields.begin(), fields.end(),
                                 [&](const FieldLayout& f) { return sameName(QLatin1StringView(f.name), name); });
    if (it == fields.end())
        qFatal("record layouts: no field %s in %s of Createdb.txt", name, fileName);
    return it;
}

// A data-folder table's fields as its datasets declare them.
std::vector<FieldLayout> dataSetFields(const script::StoredTable& table)
{
    // Starts from the script's stored fields in the script's order.
    std::vector<FieldLayout> fields(table.fields.begin(), table.fields.end());
    // Every entry for this file is applied in list order, each on the result of the one before.
    for (const MovedField& m : movedFields) {
        if (!sameName(QLatin1StringView(table.fileName), m.fileName))
            continue;
        const auto from = fieldNamed(fields, m.field, m.fileName);
        // Copied before the erase, which invalidates the iterator.
        const FieldLayout moved = *from;
        fields.erase(from);
        // Searched after the erase so the iterator is valid; +1 places the moved field just behind
        // it.
        fields.insert(fieldNamed(fields, m.after, m.fileName) + 1, moved);
    }
    // Added fields come after all the moves, so a move can name only a stored field.
    for (const AddedFields& a : addedFields)
        if (sameName(QLatin1StringView(table.fileName), a.fileName))
            fields.insert(fields.end(), a.fields.begin(), a.fields.end());
    return fields;
}

// The outer vector owns the field vectors that the TableLayout spans point into; both are built
// together and never changed afterwards.
struct Layouts {
    std::vector<std::vector<FieldLayout>> fields;   // of the data-folder tables, which the spans point into
    std::vector<TableLayout> tables;
};

// Every table the hand lists name stands in the script.
void requireScriptTable(const char* fileName)
{
    if (std::none_of(std::begin(script::storedTables), std::end(script::storedTables),
                     [&](const script::StoredTable& t) { return sameName(QLatin1StringView(t.fileName), fileName); }))
        qFatal("record layouts: no table %s in Createdb.txt", fileName);
}

const Layouts& layouts()
{
    // Built by this lambda on the first call; later calls return the same object.
    static const Layouts built = [] {
        // All hand-list files are checked before any layout is built.
        for (const AddedFields& a : addedFields)
            requireScriptTable(a.fileName);
        for (const MovedField& m : movedFields)
            requireScriptTable(m.fileName);
        Layouts l;
        // Reserved to the script's table count, so the pushes below never reallocate the outer
        // vector while spans into its elements are being taken.
        l.fields.reserve(std::size(script::storedTables));
        for (const script::StoredTable& t : script::storedTables) {
            l.fields.push_back(dataSetFields(t));
            // The span is taken over the field vector just pushed.
            l.tables.push_back({t.fileName, TableFolder::Data, l.fields.back()});
        }
        // Program-folder tables come after all data-folder tables in recordLayouts.
        l.tables.insert(l.tables.end(), std::begin(programTables), std::end(programTables));
        return l;
    }();
    return built;
}

// Drops only a trailing ".db" in any case: "ARJNL.DB" gives "ARJNL", while "x.dbf" stays as it is.
QString baseName(QString fileName)
{
    if (fileName.endsWith(u".db", Qt::CaseInsensitive))
        fileName.chop(3);
    return fileName;
}

}  // namespace

// A linear search in field order; the first case-insensitive match wins, and nullptr means there
// is no such field.
const FieldLayout* TableLayout::field(QAnyStringView name) const
{
    for (const FieldLayout& f : fields)
        if (sameName(name, f.name))
            return &f;
    return nullptr;
}

// The span covers the static layouts, data-folder tables first.
std::span<const TableLayout> recordLayouts()
{
    return layouts().tables;
}

// Either form of a name finds the table: "arjnl" and "ARJNL.db" both match "ARJNL.DB" in the data
// folder, but not a program-folder table of that name; the result is nullptr when nothing matches.
const TableLayout* findRecordLayout(QAnyStringView fileName, TableFolder folder)
{
    const QString wanted = baseName(fileName.toString());
    for (const TableLayout& t : layouts().tables)
        if (t.folder == folder
            && wanted.compare(baseName(QString::fromLatin1(t.fileName)), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

}  // namespace data

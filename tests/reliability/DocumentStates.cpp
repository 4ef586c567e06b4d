/*
 * Describes each document kind once as a Shape: header table and key, header columns, line table
 * and summed line columns. From that description it renders a document's state as one
 * semicolon-joined word, either from the stored tables with SQL or from the data module's open
 * tables. documentStates builds one query per shape and reads the result columns in the order it
 * added them. stateInWork walks the module's tables with the same formatting helpers, so both
 * sides give identical text for the same document. lockAndRelease uses the same description to
 * find a header row in the module.
 */
#include "tests/reliability/DocumentStates.h"

#include "data/dmMData.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace reliability {

namespace {

using M = TdmMasterData;

// A column of the state: an amount when `amount`, else text.
struct Column {
    const char* name;
    bool amount;
};

// The entries in shapes() list values in this member order, so a new member must be added to every
// entry in the same place.
struct Shape {
    const char* kind;
    const char* table;
    const char* key;
    // Written so that prefixing "h." qualifies its first column.
    const char* where;                 // the header rows of this kind ("" for all)
    // A pointer to a TdmMasterData member, used as dm.*header.
    db::Table M::*header;
    std::vector<Column> fields;
    const char* lineTable;             // nullptr: no lines
    const char* lineKey;               // the line's column holding the header's key
    db::Table M::*lines;
    std::vector<const char*> sums;     // amounts summed over the lines
    bool linesOfKey = false;           // in work, the line table holds every header's rows, not a detail's
};

const std::vector<Shape>& shapes()
{
    // Built once and kept until the program ends, so the pointers shapeOf returns stay valid.
    static const std::vector<Shape> all{
        {"invoice", "invoice", "InvoiceNo", "", &M::taInvoice,
         {{"ClientCode", false}, {"Deposit", true}, {"DiscountRate", true}, {"DiscountAmount", true}, {"CurRate", true}},
         "invitem", "InvoiceNo", &M::taInvItem, {"Qty", "ForUnitPrice"}},
        {"sales-return", "SR", "InvoiceNo", "", &M::taSR,
         {{"ClientCode", false}, {"Deposit", true}, {"DiscountAmount", true}, {"CurRate", true}},
         "SRItem", "InvoiceNo", &M::taSRItem, {"Qty", "ForUnitPrice"}},
        {"vendor-invoice", "purchase", "InvoiceNo", "", &M::taPurchase,
         {{"VendorCode", false}, {"Deposit", true}, {"DiscountAmount", true}, {"CurRate", true}},
         "PurItem", "InvoiceNo", &M::taPurItem, {"Qty", "ForUnitPrice"}},
        {"purchase-return", "VR", "InvoiceNo", "", &M::taVR,
         {{"VendorCode", false}, {"Deposit", true}, {"DiscountAmount", true}, {"CurRate", true}},
         "VRItem", "InvoiceNo", &M::taVrItem, {"Qty", "ForUnitPrice"}},
        {"delivery-note", "DN", "DNNo", "", &M::taDN, {{"ClientCode", false}}, "DNItem", "DNNo", &M::taDNItem, {"Qty"}},
        {"goods-receipt", "GR", "GoodsReceiptNo", "", &M::taGoodsReceipt, {{"RefNo", false}}, "GRItem", "GoodsReceiptNo",
         &M::taGRItem, {"Qty", "UnitPrice"}},
        {"stock-adjustment", "stockadj", "JnlNo", "", &M::taStockAdjustment,
         {{"InventoryCode", false}, {"Reason", false}, {"LargeQty", true}, {"SmallQty", true}}, nullptr, nullptr, nullptr, {}},
        {"receipt", "ARJNL", "JnlNo", "\"VoucherType\" = 'PM'", &M::taArPay, {{"ClientCode", false}}, "ARPAID", "JnlNo",
         &M::taARPayItem, {"Pay"}},
        {"vendor-payment", "ApJnl", "JnlNo", "\"VoucherType\" = 'PM'", &M::taApPay, {{"VendorCode", false}}, "ApPaid",
         "JnlNo", &M::taApPayItem, {"Pay"}},
        {"customer", "client", "ClientCode", "", &M::taClient,
         {{"EName", false}, {"OpeningBal", true}, {"CreditLtd", true}}, "aropen", "ClientCode", &M::taClientOpening,
         {"ForeignItemTotal"}, true},
        {"vendor", "vendor", "VendorCode", "", &M::taVendor, {{"EName", false}, {"OpeningBal", true}, {"CreditLtd", true}},
         "ApOpen", "VendorCode", &M::taVendorOpening, {"ForeignItemTotal"}, true},
    };
    return all;
}

const Shape* shapeOf(const QString& kind)
{
    // Kinds are compared in dashed form, so "sales return" and "sales-return" find the same shape.
    const QString name = kindName(kind);
    for (const Shape& s : shapes())
        if (name == QLatin1String(s.kind))
            return &s;
    return nullptr;
}

QString amount(double v)
{
    // For example, -0.00001 would print as "-0.0000" and fail to match "0.0000" from the other
    // side.
    if (std::abs(v) < 0.00005)
        v = 0;   // no "-0.0000"
    return QString::number(v, 'f', 4);
}

// Text in one word: the log splits its lines at spaces.
QString word(const QString& text)
{
    // For example, "a b" becomes "a_b".
    return QString(text).replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString fieldText(const db::Field& f, bool isAmount)
{
    return isAmount ? amount(f.asFloat()) : word(f.asString());
}

QString joinState(const QStringList& parts)
{
    return parts.join(QLatin1Char(';'));
}

QString quoted(const char* name)
{
    // The double quotes keep mixed-case names such as InvoiceNo from being folded to lower case on
    // the server.
    return QStringLiteral("\"%1\"").arg(QLatin1StringView(name));
}

}  // namespace

QString kindName(const QString& kind)
{
    return QString(kind).replace(QLatin1Char(' '), QLatin1Char('-'));
}

bool knownKind(const QString& kind)
{
    return shapeOf(kind) != nullptr;
}

QString documentKey(const QString& kind, const QString& number)
{
    // For example, "invoice 42".
    return kindName(kind) + QLatin1Char(' ') + number;
}

std::map<QString, QString> documentStates(db::Database& database, const QStringList& kinds)
{
    std::map<QString, QString> states;
    for (const Shape& s : shapes()) {
        // The filter is compared with the dashed kind names as given; it is not normalised here.
        if (!kinds.isEmpty() && !kinds.contains(QLatin1String(s.kind)))
            continue;
        // For receipts this gives " and h."VoucherType" = 'PM'". The duplicate-count subquery uses
        // it with "d." so that it counts only rows of the same kind.
        const QString where = *s.where ? QStringLiteral(" and h.%1").arg(QLatin1StringView(s.where)) : QString();
        // Column 0 is the key and column 1 the number of header rows sharing it.
        QStringList columns{QStringLiteral("h.") + quoted(s.key),
                            QStringLiteral("(select count(*) from %1 d where d.%2 = h.%2%3)")
                                .arg(quoted(s.table), quoted(s.key), QString(where).replace(QStringLiteral("h."), QStringLiteral("d.")))};
        for (const Column& c : s.fields)
            columns << QStringLiteral("h.") + quoted(c.name);
        if (s.lineTable) {
            const QString of = QStringLiteral("from %1 l where l.%2 = h.%3").arg(quoted(s.lineTable), quoted(s.lineKey), quoted(s.key));
            columns << QStringLiteral("(select count(*) %1)").arg(of);
            for (const char* sum : s.sums)
                columns << QStringLiteral("(select coalesce(sum(l.%1), 0) %2)").arg(quoted(sum), of);
        }
        db::Query q;
        q.setDatabase(&database);
        // "1 = 1" lets the optional condition always start with "and".
        q.setSql(QStringLiteral("select %1 from %2 h where 1 = 1%3").arg(columns.join(QLatin1Char(',')), quoted(s.table), where));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const std::vector<db::Field*>& f = q.fields();
            QStringList parts;
            // Reading starts at 2, past the key and the duplicate count, and follows the order the
            // columns were added.
            size_t i = 2;
            for (const Column& c : s.fields)
                parts << QStringLiteral("%1=%2").arg(QLatin1StringView(c.name), fieldText(*f[i++], c.amount));
            if (s.lineTable) {
                parts << QStringLiteral("lines=%1").arg(f[i++]->asInteger());
                for (const char* sum : s.sums)
                    parts << QStringLiteral("%1=%2").arg(QLatin1StringView(sum), amount(f[i++]->asFloat()));
            }
            // The marker is added only when the count is not 1. A header stored twice ends in
            // ";stored=2" and cannot match stateInWork, which never adds one.
            if (f[1]->asInteger() != 1)
                parts << QStringLiteral("stored=%1").arg(f[1]->asInteger());   // exactly once
            states[documentKey(QLatin1String(s.kind), f[0]->asString())] = joinState(parts);
        }
    }
    return states;
}

bool lockAndRelease(TdmMasterData& dm, const QString& kind, const QString& number)
{
    const Shape* s = shapeOf(kind);
    if (!s)
        throw std::runtime_error(("no description of the kind " + kind).toStdString());
    db::Table& header = dm.*s->header;
    // The header cursor is left on the located row.
    if (!header.active())
        header.open();
    if (!header.locate(QString::fromLatin1(s->key), {number}))
        return false;
    header.holdRecordLock();
    header.releaseRecordLock();
    return true;
}

// The header table must already be positioned on the document, since its current row is read.
QString stateInWork(TdmMasterData& dm, const QString& kind, const QString& number)
{
    const Shape* s = shapeOf(kind);
    if (!s)
        throw std::invalid_argument(("no state for the kind " + kind).toStdString());
    db::Table& h = dm.*s->header;
    QStringList parts;
    for (const Column& c : s->fields)
        parts << QStringLiteral("%1=%2").arg(QLatin1StringView(c.name), fieldText(h.field(QString::fromLatin1(c.name)), c.amount));
    if (s->lineTable) {
        db::Table& lines = dm.*s->lines;
        int count = 0;
        std::vector<double> sums(s->sums.size());
        for (lines.first(); !lines.eof(); lines.next()) {
            // With linesOfKey, only rows whose key column equals `number` count. Otherwise every
            // row of the line table is taken as this document's. The loop leaves the lines cursor
            // at its end.
            if (s->linesOfKey && lines.field(QString::fromLatin1(s->lineKey)).asString() != number)
                continue;
            ++count;
            for (size_t i = 0; i < sums.size(); ++i)
                sums[i] += lines.field(QString::fromLatin1(s->sums[i])).asFloat();
        }
        parts << QStringLiteral("lines=%1").arg(count);
        for (size_t i = 0; i < sums.size(); ++i)
            parts << QStringLiteral("%1=%2").arg(QLatin1StringView(s->sums[i]), amount(sums[i]));
    }
    return joinState(parts);
}

}  // namespace reliability

// Small dataset steps the posting rules repeat: numbers by field name, the state test, a balance moved
// in the scaled form on a row found by its own code, a stock item's values by its code without moving
// any cursor, and the translated text of a message key. Internal to the data module.
#pragma once

#include "data/DataModulePorts.h"
#include "data/InvoiceCalc.h"
#include "platform/db/DataSet.h"
#include "platform/money/Scaled.h"

#include <QString>
#include <QVariant>

namespace rules {

inline double num(const db::DataSet& ds, QStringView field)
{
    return ds.field(field).asFloat();
}

// Inside a calculated-field handler this asks about the record being calculated, not the temporary state.
inline bool isEditing(const db::DataSet& ds)
{
    const db::State state = ds.state() == db::State::CalcFields ? ds.calcState() : ds.state();
    return state == db::State::Insert || state == db::State::Edit;
}

inline QString messageText(MessagePort* messages, const char* key)
{
    const QString k = QString::fromLatin1(key);
    return messages ? messages->text(k) : k;
}

// Finds the row of `code` on the dataset's key and moves `field` by `by`; false when there is none.
inline bool addTo(db::DataSet& ds, const QString& code, QStringView field, money::Scaled by)
{
    if (!ds.findKey({code}))
        return false;
    if (by == money::Scaled())
        return true;
    ds.edit();
    ds.field(field).setFloat((money::Scaled(ds.field(field).asFloat()) + by).toDouble());
    ds.post();
    return true;
}

// One or more fields ("A;B") of the stock item `code`, read without moving the dataset.
inline QVariant stockValue(db::DataSet& stock, const QString& code, QStringView fields)
{
    return stock.lookup(QStringLiteral("StockCode"), {code}, fields.toString());
}

// Assigns only a changed value: each assignment recomputes the record's calculated fields.
inline void setIfChanged(db::DataSet& ds, QStringView field, double value)
{
    db::Field& f = ds.field(field);
    if (f.isNull() || f.asFloat() != value)
        f.setFloat(value);
}

// The item's quantity per large unit as the line looks it up: QtyPerLargeQty on a vendor invoice line,
// QtyPerLargeUnit on the other lines.
inline double perLargeUnitOf(const db::DataSet& line)
{
    const db::Field* f = line.findField(u"QtyPerLargeQty");
    if (!f)
        f = line.findField(u"QtyPerLargeUnit");
    return f ? f->asFloat() : 0.0;
}

// A sales or purchase line's figures as the shared line amounts take them.
inline data::SalesLine lineFigures(const db::DataSet& line)
{
    data::SalesLine l;
    l.forUnitPrice = num(line, u"ForUnitPrice");
    l.itemDiscount = num(line, u"ItemDiscount");
    l.qtyPerLargeUnit = perLargeUnitOf(line);
    l.largeQty = num(line, u"LargeQty");
    l.smallQty = num(line, u"SmallQty");
    l.qty = num(line, u"Qty");
    l.unitQty = num(line, u"UnitQty");
    l.hasStockCode = !line.field(u"InventoryCode").isNull();
    return l;
}

// A document header's amounts as its open item reads them.
inline data::OpenItemSource openItemSource(const db::DataSet& h, int sign)
{
    return {num(h, u"ForeignItemTotal"), num(h, u"ItemTotal"), num(h, u"DiscountAmount"), num(h, u"DiscountAmount2"),
            num(h, u"Balance"), num(h, u"Deposit"), num(h, u"CurRate"), sign};
}

}  // namespace rules

// The fields of a sales line that its calculated fields and the line walks read, found once: the grid
// and every walk over the lines compute them for each row.
struct SalesLineFields {
    explicit SalesLineFields(const db::DataSet& line)
        : forUnitPrice(line.field(u"ForUnitPrice")), itemDiscount(line.field(u"ItemDiscount")),
          qtyPerLargeUnit(line.field(u"QtyPerLargeUnit")), largeQty(line.field(u"LargeQty")),
          smallQty(line.field(u"SmallQty")), qty(line.field(u"Qty")), unitQty(line.field(u"UnitQty")),
          inventoryCode(line.field(u"InventoryCode")), largeUnit(line.field(u"LargeUnit")),
          smallUnit(line.field(u"SmallUnit")), amount(line.field(u"Amount")), strQty(line.field(u"StrQty")),
          autoUnitQty(line.field(u"AutoUnitQty")), netItemAmount(line.field(u"NetItemAmount")),
          totalCost(line.field(u"TotalCost"))
    {
    }

    // The line's figures as the calculated fields and the posting see them.
    data::SalesLine figures() const
    {
        data::SalesLine l = storedFigures();
        l.qtyPerLargeUnit = qtyPerLargeUnit.asFloat();
        return l;
    }

    // The line's amount, as its calculated field `amount` has it. The quantity per large unit is the
    // stock item's (a lookup: one query) and counts only for a line in large and small units, so it is
    // read only for such a line: summing the lines runs no query for the others.
    double lineAmount() const
    {
        data::SalesLine l = storedFigures();
        if (l.mixed())
            l.qtyPerLargeUnit = qtyPerLargeUnit.asFloat();
        return data::salesLineAmount(l);
    }

    // The figures the line itself stores (all but the quantity per large unit).
    data::SalesLine storedFigures() const
    {
        data::SalesLine l;
        l.forUnitPrice = forUnitPrice.asFloat();
        l.itemDiscount = itemDiscount.asFloat();
        l.largeQty = largeQty.asFloat();
        l.smallQty = smallQty.asFloat();
        l.qty = qty.asFloat();
        l.unitQty = unitQty.asFloat();
        l.hasStockCode = !inventoryCode.isNull();
        return l;
    }

    db::Field &forUnitPrice, &itemDiscount, &qtyPerLargeUnit, &largeQty, &smallQty, &qty, &unitQty, &inventoryCode,
        &largeUnit, &smallUnit, &amount, &strQty, &autoUnitQty, &netItemAmount, &totalCost;
};

namespace rules {

}  // namespace rules

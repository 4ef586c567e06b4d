/*
 * Helpers for entering grid lines. LineCodeCell records the code as the cursor enters its column
 * and, when the cell is left with a different non-empty code, calls the window's take callback.
 * takeStockItem copies the current stock row's name and units into the line. enterLineQuantity
 * runs the quantity dialog, writes the quantity fields and restores them when the range check
 * fails. lineWithUnknownItem scans every line for a code missing from stock.
 */
#include "documents/DocumentLineEntry.h"

#include "masters/TDlgShowUnit.h"
#include "platform/db/Table.h"
#include "platform/lang/Translator.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/ModalRunner.h"

#include <QItemSelectionModel>

#include <climits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace documents {

LineCodeCell::LineCodeCell(ui::DBGrid& grid, int column, QString field, Take take)
    : QObject(&grid), m_grid(grid), m_column(column), m_field(std::move(field)), m_take(std::move(take))
{
    // The cursor coming into the cell, by the clerk or with its line: the code to compare with. The
    // grid's own handler has run the exit of the cell left by then.
    connect(grid.selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.column() == m_column)
            taken();
    });
    grid.setCellExit([this](int column, ui::DBGrid::CellExit road) {
        const db::DataSet* line = m_grid.dataModel()->dataSet();
        // Only the bound column counts, and only while its line is being written.
        if (column != m_column || !line || !line->isEditing())
            return;
        const QString code = line->field(m_field).asString();
        // Leaving without a new code takes nothing, so the same code is not taken twice.
        if (code.isEmpty() || code == m_codeOnEntry)
            return;
        // If take throws, taken() is skipped and the entry code stays as it was.
        m_take(road == ui::DBGrid::CellExit::Column);
        taken();
    });
}

void LineCodeCell::taken()
{
    const db::DataSet* line = m_grid.dataModel()->dataSet();
    // With no active line, the recorded code is empty.
    m_codeOnEntry = line && line->active() ? line->field(m_field).asString() : QString();
}

void takeStockItem(db::DataSet& line, const db::DataSet& stock)
{
    if (!line.isEditing())
        line.edit();
    line.field(u"InventoryName").setValue(stock.field(u"EName").value());
    line.field(u"SmallUnit").setValue(stock.field(u"ESmallUnit").value());
    line.field(u"LargeUnit").setValue(stock.field(u"ELargeUnit").value());
}

LineQuantity enterLineQuantity(TDlgShowUnit& dialog, db::DataSet& line, db::Table& stock,
                               const std::function<void()>& accepted, const std::function<bool()>& inRange)
{
    const QString code = line.field(u"InventoryCode").asString();
    double perLarge = 0;
    if (!code.isEmpty()) {
        // The table is moved only when it stands on another item. The lookup below reads the
        // line's own item either way.
        if (stock.field(u"StockCode").asString() != code)
            stock.locate(QStringLiteral("StockCode"), {code});
        // The line's own item, wherever the stock table stands.
        perLarge = stock.lookup(QStringLiteral("StockCode"), {code}, QStringLiteral("QtyPerLargeUnit")).toDouble();
        dialog.prepare(line.field(u"LargeQty").asFloat(), line.field(u"SmallQty").asFloat(), perLarge > 0, true);
    } else {
        dialog.prepare(0, line.field(u"SmallQty").asFloat(), false, false);
    }
    if (ui::showModal(dialog) != QDialog::Accepted)
        return LineQuantity::NotEntered;
    if (accepted)
        accepted();
    // This decides how a refused quantity is undone: a line not in edit before is cancelled whole,
    // while a line already in edit gets its fields back one by one.
    const bool wasInEdit = line.isEditing();
    if (!wasInEdit)
        line.edit();
    // What the line had, for a quantity beyond the range.
    std::vector<std::pair<db::Field*, QVariant>> had;
    // The snapshot is taken before any quantity is written.
    for (const char16_t* name : {u"LargeQty", u"SmallQty", u"Qty", u"UnitQty", u"Unit"})
        had.emplace_back(&line.field(name), line.field(name).value());
    auto refuseBeyondRange = [&] {
        if (!inRange || inRange())
            return;
        if (!wasInEdit) {
            line.cancel();
        } else {
            for (const auto& [field, value] : had)
                if (field->value() != value)
                    value.isNull() ? field->clear() : field->setValue(value);
        }
        throw std::runtime_error(lang::text(LANG_KEY("LineOutOfRange")).toStdString());
    };
    const double large = dialog.largeQty(), small = dialog.smallQty();
    if (code.isEmpty()) {
        // For a line without an item, a small quantity of 0 leaves its quantities as they were.
        if (small != 0) {
            line.field(u"LargeQty").setFloat(0);
            for (const char16_t* name : {u"SmallQty", u"Qty", u"UnitQty"})
                line.field(name).setFloat(small);
        }
        refuseBeyondRange();
        return LineQuantity::WithoutItem;
    }
    line.field(u"LargeQty").setFloat(large);
    line.field(u"SmallQty").setFloat(small);
    // Example: 2 large at 12 per large plus 3 small gives Qty 27, UnitQty 2 and the large unit.
    // With 0 large and 5 small, the result is 5, 5 and the small unit.
    line.field(u"Qty").setFloat(large * perLarge + small);
    line.field(u"UnitQty").setFloat(large != 0 ? large : small);
    line.field(u"Unit").setValue(line.field(large != 0 ? u"LargeUnit" : u"SmallUnit").value());
    refuseBeyondRange();
    return LineQuantity::OfItem;
}

QVariant lineWithUnknownItem(db::DataSet& lines, db::Table& stock)
{
    QVariant unknown;
    // Every row is read, but only the first unknown ItemNo is kept, and lines with an empty code
    // are skipped.
    lines.readRows({}, INT_MAX, [&](const db::Bookmark&) {
        const QString code = lines.field(u"InventoryCode").asString();
        if (unknown.isNull() && !code.isEmpty() &&
            stock.lookup(QStringLiteral("StockCode"), {code}, QStringLiteral("StockCode")).isNull())
            unknown = lines.field(u"ItemNo").value();
    });
    return unknown;
}

}  // namespace documents

// A table model over a dataset for the grids: one row per record of a window of the dataset's view, one
// column per grid column. When the dataset moves or changes by itself the window is read again from
// where it began, or from the current record when that lies beyond the rows read, so a search or a step
// never reads the view from its first record; the window grows by pages when the grid scrolls past
// either end (rows before it are read only then, at the user's scrolling). The current row is
// always read live from the dataset, so a record being edited or inserted shows its typed values and
// its lookups at once. Reading walks the dataset with its controls disabled and puts it back on its
// record; it never runs while a record is in Edit or Insert, since moving would post it.
#pragma once

#include "platform/db/Bookmark.h"
#include "platform/ui/GridColumn.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QVector>

#include <functional>
#include <utility>

namespace db {
class DataSource;
class DataSet;
class Field;
} // namespace db

namespace ui {

// Whether the record a dataset stands on is one to show; asked with the dataset on that record.
using RowFilter = std::function<bool(const db::DataSet &)>;

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject *parent = nullptr);

    void setDataSource(db::DataSource *source);
    db::DataSource *dataSource() const { return m_source; }
    db::DataSet *dataSet() const;
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    void setEditable(bool editable);
    // Boolean fields shown as check boxes (no text); with editing on, a click or Space toggles them.
    void setCheckBoxFields(const QStringList &fieldNames);
    bool isCheckBox(int column) const;
    // Shows only the records the filter accepts, without filtering the dataset (which other windows may
    // share). A current record it refuses is not shown; the rows then start at the view's first.
    void setRowFilter(RowFilter filter);
    bool shows(const db::DataSet &set) const { return !m_rowFilter || m_rowFilter(set); }
    bool editable() const { return m_editable; }

    // The model row of the dataset's current record (the new record while inserting); -1 with none.
    int currentRow() const { return m_current; }
    // Moves the dataset to the record shown in `row` (posting a changed record first, as navigation
    // does); throws what the dataset throws.
    void moveTo(int row);
    db::Field *field(int column) const;
    // Where a record inserted by the caller appears: before the current row, or (default) at the end.
    void setInsertBeforeCurrent(bool before) { m_insertBefore = before; }
    // True when a setData since the last call had its value refused by the field (and reported);
    // the grid then keeps the typing in its cell.
    bool takeRefusal() { return std::exchange(m_refused, false); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // The window does not begin at the view's first record: fetchBefore() reads a page before it and
    // returns the number of rows it put in front.
    bool canFetchBefore() const;
    int fetchBefore();

Q_SIGNALS:
    void currentRowChanged(int row);

private:
    struct CachedRow {
        db::Bookmark bookmark;
        QStringList texts;
    };
    bool inserting() const;
    bool writable(const db::Field *field) const;
    bool writeField(const QModelIndex &index, const std::function<void(db::Field &)> &write);
    void rereadRows();   // forgets the rows read
    void reload();
    void reloadRows();
    void readAhead(int rows);
    void readFrom(const db::Bookmark &start, const db::Bookmark &here, bool onePage = false);
    QVector<CachedRow> readBack(const db::Bookmark &from, int rows);
    template <class Walk>
    bool walk(Walk &&walk);
    void indexRows();
    CachedRow readCurrent() const;
    QVariant cachedText(const QModelIndex &index) const;
    void updateCurrent();
    void setCurrent(int row);

    db::DataSource *m_source = nullptr;
    QList<GridColumn> m_columns;
    QStringList m_checkBoxFields;   // lower case
    RowFilter m_rowFilter;
    QVector<CachedRow> m_rows;
    QHash<qint64, int> m_rowOf;
    db::Bookmark m_windowStart;   // the window's first row; null: the view's first record
    bool m_atStart = true;
    bool m_atEnd = true;
    bool m_walking = false;
    bool m_moving = false;
    bool m_editable = false;
    bool m_insertBefore = false;
    bool m_refused = false;
    int m_current = -1;
    int m_insertRow = -1;
    QMetaObject::Connection m_connections[3];
};

} // namespace ui

#include "platform/ui/DataSetModel.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/FieldText.h"

#include <QScopeGuard>

#include <algorithm>

#include <utility>

namespace ui {

namespace {
constexpr int pageRows = 200;
}

DataSetModel::DataSetModel(QObject *parent) : QAbstractTableModel(parent) {}

db::DataSet *DataSetModel::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

void DataSetModel::setDataSource(db::DataSource *source)
{
    for (auto &connection : m_connections)
        disconnect(connection);
    m_source = source;
    if (m_source) {
        m_connections[0] = connect(m_source, &db::DataSource::dataChanged, this, [this] {
            if (m_walking)
                return;
            // The grid's own step to a row it has read: the rows stand as they were.
            const db::DataSet *set = dataSet();
            if (m_moving && set->state() == db::State::Browse && m_rowOf.contains(set->bookmark().id))
                setCurrent(m_rowOf.value(set->bookmark().id));
            else
                reload();
        });
        m_connections[1] = connect(m_source, &db::DataSource::stateChanged, this, [this] {
            if (!m_walking)
                reload();
        });
        m_connections[2] = connect(m_source, &db::DataSource::fieldChanged, this, [this] { updateCurrent(); });
    }
    rereadRows();
}

void DataSetModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
    reload();
}

void DataSetModel::setEditable(bool editable)
{
    m_editable = editable;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void DataSetModel::setRowFilter(RowFilter filter)
{
    m_rowFilter = std::move(filter);
    rereadRows();
}

void DataSetModel::rereadRows()
{
    // Nothing of the view is read yet: the first rows read start at its current record.
    beginResetModel();
    m_rows.clear();
    m_rowOf.clear();
    m_insertRow = -1;
    m_current = -1;
    m_atStart = true;
    m_atEnd = false;
    endResetModel();
    reload();
}

bool DataSetModel::inserting() const
{
    const db::DataSet *set = dataSet();
    return set && set->state() == db::State::Insert;
}

db::Field *DataSetModel::field(int column) const
{
    const db::DataSet *set = dataSet();
    if (!set || !set->active() || column < 0 || column >= m_columns.size())
        return nullptr;
    return set->findField(m_columns[column].field);
}

DataSetModel::CachedRow DataSetModel::readCurrent() const
{
    CachedRow row;
    const db::DataSet *set = dataSet();
    row.bookmark = set->bookmark();
    for (int column = 0; column < m_columns.size(); ++column) {
        const db::Field *f = field(column);
        row.texts << (f ? displayText(*f) : QString());
    }
    return row;
}

void DataSetModel::reload()
{
    // Runs inside the dataset's notifications: nothing may throw back into the dataset.
    guarded(this, [this] { reloadRows(); });
}

void DataSetModel::reloadRows()
{
    db::DataSet *set = dataSet();
    const bool browsing = set && set->active() && set->state() == db::State::Browse;
    if (set && set->active() && !browsing) {
        // Edit or Insert: keep the rows read so far and show the record being written live.
        const int insertRow = inserting() ? (m_insertBefore && m_current >= 0 && m_current < m_rows.size() ? m_current : int(m_rows.size())) : -1;
        if (insertRow != m_insertRow) {
            beginResetModel();
            m_insertRow = insertRow;
            endResetModel();
            m_current = -1;   // the reset took the view's current cell: the row is made current again
        }
        setCurrent(m_insertRow >= 0 ? m_insertRow : m_rowOf.value(set->bookmark().id, -1));
        updateCurrent();
        return;
    }
    // The rows are read again from where they began (the view's first record, or the first row read),
    // up to the current record; a record beyond the rows read, or before them, starts the rows itself.
    // So a move or a change reads no more than the rows read before plus a page, wherever the record
    // lies in the view. Rows before the start are read only when the grid scrolls up to them, never
    // here: this runs inside the dataset's notices.
    const db::Bookmark here = browsing && !set->isEmpty() ? set->bookmark() : db::Bookmark{};
    if (!here.isNull() && !shows(*set)) {
        readFrom({}, {}, true);
        setCurrent(-1);
        return;
    }
    db::Bookmark start = m_atStart ? db::Bookmark{} : m_rows.isEmpty() ? here : m_rows.first().bookmark;
    if (!m_rowOf.contains(here.id) && !m_atEnd)
        start = here;
    if (!start.isNull() && start != here && !set->bookmarkValid(start))
        start = here;
    readFrom(start, here);
    if (!here.isNull() && !m_rowOf.contains(here.id) && start != here)
        readFrom(here, here);
    setCurrent(m_rowOf.value(here.id, -1));
}

// Reads the rows again from `start` (null: the view's first record) until `here` is among them, or
// one page of them.
void DataSetModel::readFrom(const db::Bookmark &start, const db::Bookmark &here, bool onePage)
{
    beginResetModel();
    m_rows.clear();
    m_rowOf.clear();
    m_insertRow = -1;
    m_windowStart = start;
    m_atStart = start.isNull();
    m_atEnd = here.isNull() && !onePage;
    endResetModel();
    m_current = -1;
    if (m_atEnd) {
        Q_EMIT currentRowChanged(-1);
        return;
    }
    if (onePage)
        readAhead(pageRows);
    while (!onePage && !m_atEnd && !m_rowOf.contains(here.id))
        readAhead(pageRows);
}

void DataSetModel::indexRows()
{
    m_rowOf.clear();
    for (int row = 0; row < m_rows.size(); ++row)
        m_rowOf.insert(m_rows[row].bookmark.id, row);
}

// Runs `walk` over the dataset with its controls and scroll handlers out of the way, and puts it back
// on its record; false (and reported) when the walk failed.
template <class Walk>
bool DataSetModel::walk(Walk &&walk)
{
    db::DataSet *set = dataSet();
    m_walking = true;
    set->disableControls();
    // Reading rows is not the user scrolling: the dataset's scroll handlers stay out of it.
    const db::Handler beforeScroll = std::exchange(set->beforeScroll, nullptr);
    const db::Handler afterScroll = std::exchange(set->afterScroll, nullptr);
    const db::Bookmark here = set->bookmark();
    const bool ok = guarded(this, [&] {
        walk();
        set->gotoBookmark(here);   // also clears the ends the walk ran into
    });
    set->beforeScroll = beforeScroll;
    set->afterScroll = afterScroll;
    set->enableControls();
    m_walking = false;
    return ok;
}

// Up to `count` rows before `from`, in view order.
QVector<DataSetModel::CachedRow> DataSetModel::readBack(const db::Bookmark &from, int count)
{
    db::DataSet *set = dataSet();
    QVector<CachedRow> read;
    walk([&] {
        set->gotoBookmark(from);
        while (read.size() < count) {
            set->prior();
            if (set->bof())
                break;
            if (shows(*set))
                read.append(readCurrent());
        }
    });
    std::reverse(read.begin(), read.end());
    return read;
}

bool DataSetModel::canFetchBefore() const
{
    return !m_atStart && !m_walking && !m_rows.isEmpty() && dataSet() && dataSet()->state() == db::State::Browse;
}

int DataSetModel::fetchBefore()
{
    if (!canFetchBefore())
        return 0;
    const QVector<CachedRow> read = readBack(m_rows.first().bookmark, pageRows);
    if (read.size() < pageRows)
        m_atStart = true;
    if (read.isEmpty())
        return 0;
    const int added = int(read.size());
    beginInsertRows({}, 0, added - 1);
    m_rows = read + m_rows;
    m_windowStart = m_rows.first().bookmark;
    indexRows();
    if (m_current >= 0)
        m_current += added;
    endInsertRows();
    return added;
}

void DataSetModel::readAhead(int count)
{
    db::DataSet *set = dataSet();
    if (m_atEnd || !set)
        return;
    QVector<CachedRow> read;
    const bool ok = walk([&] {
        if (m_rows.isEmpty() && m_windowStart.isNull()) {
            set->first();
        } else if (m_rows.isEmpty()) {
            set->gotoBookmark(m_windowStart);
        } else {
            set->gotoBookmark(m_rows.last().bookmark);
            set->next();
        }
        while (!set->eof() && read.size() < count) {
            if (shows(*set))
                read.append(readCurrent());
            set->next();
        }
        m_atEnd = set->eof();
    });
    if (!ok)
        m_atEnd = true;
    if (read.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + read.size() - 1));
    for (const CachedRow &row : std::as_const(read)) {
        m_rowOf.insert(row.bookmark.id, int(m_rows.size()));
        m_rows.append(row);
    }
    endInsertRows();
}

void DataSetModel::updateCurrent()
{
    if (m_current >= 0 && m_current < rowCount() && columnCount() > 0)
        Q_EMIT dataChanged(index(m_current, 0), index(m_current, columnCount() - 1));
    Q_EMIT headerDataChanged(Qt::Vertical, qMax(0, m_current), qMax(0, m_current));
}

void DataSetModel::setCurrent(int row)
{
    if (row == m_current)
        return;
    const int previous = m_current;
    m_current = row;
    if (previous >= 0 && previous < rowCount())
        Q_EMIT headerDataChanged(Qt::Vertical, previous, previous);
    Q_EMIT currentRowChanged(row);
}

void DataSetModel::moveTo(int row)
{
    db::DataSet *set = dataSet();
    if (!set || row == m_current || row < 0 || row >= rowCount() || row == m_insertRow)
        return;
    const int cached = m_insertRow >= 0 && row > m_insertRow ? row - 1 : row;
    m_moving = true;
    const auto done = qScopeGuard([this] { m_moving = false; });
    // A copy: the move posts the row being edited, which rebuilds the row cache under a reference.
    const db::Bookmark target = m_rows[cached].bookmark;
    set->gotoBookmark(target);
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size()) + (m_insertRow >= 0 ? 1 : 0);
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole) {
        const db::Field *f = field(index.column());
        return f && db::isNumericKind(f->kind()) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    }
    if (isCheckBox(index.column())) {
        if (role != Qt::CheckStateRole)
            return {};
        const db::Field *f = field(index.column());
        const bool checked = index.row() == m_current ? f && f->asBoolean() : cachedText(index).toString() == QStringLiteral("True");
        return checked ? Qt::Checked : Qt::Unchecked;
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (index.row() == m_current) {
        const db::Field *f = field(index.column());
        if (!f)
            return QString();
        return role == Qt::EditRole ? editText(*f) : displayText(*f);
    }
    return cachedText(index);
}

QVariant DataSetModel::cachedText(const QModelIndex &index) const
{
    const int cached = m_insertRow >= 0 && index.row() > m_insertRow ? index.row() - 1 : index.row();
    if (cached < 0 || cached >= m_rows.size())
        return {};
    return m_rows[cached].texts.value(index.column());
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role == Qt::CheckStateRole && (flags(index) & Qt::ItemIsUserCheckable)) {
        const bool checked = value.toInt() == Qt::Checked;
        return writeField(index, [checked](db::Field &f) {
            if (f.isNull() || f.asBoolean() != checked)
                f.setBoolean(checked);
        });
    }
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    return writeField(index, [text = value.toString()](db::Field &f) {
        // Leaving a cell unchanged must not mark the record modified.
        if (editText(f) != text)
            writeTypedText(f, text);
    });
}

// Moves to the row, puts its record in Edit and writes the cell's field; a refusal is remembered.
bool DataSetModel::writeField(const QModelIndex &index, const std::function<void(db::Field &)> &write)
{
    bool stored = false;
    const bool accepted = guarded(this, [&] {
        moveTo(index.row());
        db::DataSet *set = dataSet();
        if (set->state() != db::State::Edit && set->state() != db::State::Insert && !m_source->edit())
            return;
        if (db::Field *f = field(index.column()))
            write(*f);
        stored = true;
    });
    if (!accepted)
        m_refused = true;
    return stored;
}

bool DataSetModel::writable(const db::Field *f) const
{
    return m_editable && f && f->isData() && !f->readOnly && !f->dataSet().readOnly();
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (!writable(field(index.column())))
        return flags;
    return flags | (isCheckBox(index.column()) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

void DataSetModel::setCheckBoxFields(const QStringList &fieldNames)
{
    beginResetModel();
    m_checkBoxFields.clear();
    for (const QString &name : fieldNames)
        m_checkBoxFields << name.toLower();
    endResetModel();
}

bool DataSetModel::isCheckBox(int column) const
{
    if (column < 0 || column >= m_columns.size() || !m_checkBoxFields.contains(m_columns[column].field.toLower()))
        return false;
    const db::Field *f = field(column);
    return !f || f->kind() == db::FieldKind::Boolean;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_columns.size() ? m_columns[section].title : QVariant();
    if (section != m_current)
        return QString();
    const db::DataSet *set = dataSet();
    if (set && set->state() == db::State::Insert)
        return QStringLiteral("*");
    if (set && set->state() == db::State::Edit)
        return QStringLiteral("I");
    return QStringLiteral("\u25b6");
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_atEnd && !m_walking && dataSet() && dataSet()->state() == db::State::Browse;
}

void DataSetModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        readAhead(pageRows);
}

} // namespace ui

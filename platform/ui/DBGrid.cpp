#include "platform/ui/DBGrid.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QWheelEvent>

namespace ui {

class DBGrid::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(DBGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QHash<QString, EditorFactory> factories;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString fieldName = m_grid->m_model->columns().value(index.column()).field;
        const auto factory = factories.constFind(fieldName.toLower());
        QWidget *editor = factory != factories.constEnd() ? (*factory)(parent)
                                                          : QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            const db::Field *field = m_grid->m_model->field(index.column());
            if (field && field->kind() == db::FieldKind::String && field->size() > 0)
                line->setMaxLength(field->size());
        }
        return editor;
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // Enter in a cell goes on to the next cell, as Tab does.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                auto *editor = qobject_cast<QWidget *>(object);
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::EditNextItem);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    DBGrid *m_grid;
};

DBGrid::DBGrid(QWidget *parent) : QTableView(parent), m_model(new DataSetModel(this)), m_delegate(new Delegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("WW")));
    connect(m_model, &DataSetModel::currentRowChanged, this, &DBGrid::followDataSet);
    // The rows are read again after a post; the grid stays in the column it was in.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (currentIndex().isValid())
            m_column = currentIndex().column();
    });
    // A command run by a shortcut finds the cell being typed in written into its record.
    auto *pending = new FieldLink(this);
    pending->commitPending = [this] { return commitOpenEditor(); };
    connect(qApp, &QApplication::focusChanged, this, &DBGrid::leftGrid);
    // Only the user's scrolling reads rows before the window (not a reset of the scroll bar).
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderNoAction && verticalScrollBar()->value() == verticalScrollBar()->minimum())
            readBefore();
    });
}

// QWidget's destructor clears the focus, and Qt reports that through focusChanged: by then this object
// is no grid any more, so it must hear of it no longer.
DBGrid::~DBGrid()
{
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

// The rows read start after the view's first record: read a page before them, the same rows staying in
// sight.
void DBGrid::readBefore()
{
    const int added = m_model->fetchBefore();
    if (added == 0)
        return;
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(verticalScrollBar()->value() + added);
}

void DBGrid::setDataSource(db::DataSource *source)
{
    m_model->setDataSource(source);
}

void DBGrid::setColumns(const QList<GridColumn> &columns)
{
    m_model->setColumns(columns);
    const QFontMetrics body = fontMetrics();
    const QFontMetrics title(horizontalHeader()->font());
    for (int i = 0; i < columns.size(); ++i) {
        // The title always fits: a translated title may be longer than the width the list gives.
        const int width = qMax(body.averageCharWidth() * columns[i].width,
                               title.horizontalAdvance(columns[i].title) + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin) + 4);
        setColumnWidth(i, width + 8);
    }
}

QSize DBGrid::sizeHint() const
{
    int width = verticalHeader()->width() + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int i = 0; i < m_model->columnCount(); ++i)
        width += columnWidth(i);
    return {qMax(width, QTableView::sizeHint().width()), QTableView::sizeHint().height()};
}

void DBGrid::setEditing(bool editing)
{
    m_model->setEditable(editing);
    setEditTriggers(editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                                  QAbstractItemView::SelectedClicked
                            : QAbstractItemView::NoEditTriggers);
}

void DBGrid::setColumnEditor(const QString &fieldName, EditorFactory factory)
{
    m_delegate->factories.insert(fieldName.toLower(), std::move(factory));
}

void DBGrid::followDataSet(int row)
{
    m_syncing = true;
    const int column = qBound(0, currentIndex().isValid() ? currentIndex().column() : m_column,
                              qMax(0, m_model->columnCount() - 1));
    if (row < 0)
        selectionModel()->clearCurrentIndex();
    else
        setCurrentIndex(m_model->index(row, column));
    m_syncing = false;
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);   // commits an open editor into the record first
    if (m_syncing)
        return;
    if (m_refusedEditor && previous.isValid() && indexWidget(previous) == m_refusedEditor) {
        // The cell left holds a refused value: the cursor stays on it.
        m_syncing = true;
        setCurrentIndex(previous);
        m_syncing = false;
        return;
    }
    const bool rowLeft = current.isValid() && current.row() != m_model->currentRow();
    if (previous.isValid() && previous != current &&
        !leaveCell(previous, rowLeft ? CellExit::Row : CellExit::Column)) {
        m_syncing = true;
        setCurrentIndex(previous);
        m_syncing = false;
        return;
    }
    if (!rowLeft)
        return;
    // Leaving the row: the dataset's navigation posts the record; a refusal keeps the grid on it.
    if (!guarded(this, [&] { m_model->moveTo(current.row()); }))
        followDataSet(m_model->currentRow());
}

bool DBGrid::leaveCell(const QModelIndex &cell, CellExit road)
{
    if (!m_cellExit || !cell.isValid() || !editing())
        return true;
    return guarded(this, [&] { m_cellExit(cell.column(), road); });
}

// A window may move the cursor on while a key or a click is still moving it (to the cell it asks for
// next): the highlight goes with the cursor, never to the cell the key or click aimed at.
void DBGrid::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    const QModelIndex current = currentIndex();
    if (selectionMode() != SingleSelection || !current.isValid() || visualRect(current).intersects(rect)) {
        QTableView::setSelection(rect, command);
        return;
    }
    QItemSelectionModel::SelectionFlags whole = QItemSelectionModel::NoUpdate;
    if (selectionBehavior() == SelectRows)
        whole = QItemSelectionModel::Rows;
    else if (selectionBehavior() == SelectColumns)
        whole = QItemSelectionModel::Columns;
    selectionModel()->select(current, command | whole);
}

static QVariant editorValue(const QWidget *editor)
{
    const QMetaProperty property = editor->metaObject()->userProperty();
    return property.isValid() ? property.read(editor) : QVariant();
}

bool DBGrid::commitEditor(QWidget *editor)
{
    const QVariant typed = editorValue(editor);
    if (editor == m_refusedEditor && typed == m_refusedValue)
        return false;
    m_model->takeRefusal();
    QTableView::commitData(editor);
    if (!m_model->takeRefusal()) {
        m_refusedEditor = nullptr;
        return true;
    }
    // Starting the edit shows the record again, the open cell included: put the typing back.
    editor->metaObject()->userProperty().write(editor, typed);
    m_refusedEditor = editor;
    m_refusedValue = typed;
    return false;
}

void DBGrid::commitData(QWidget *editor)
{
    commitEditor(editor);
}

// Writes the cell being typed in, also when the focus has gone to a button; false when it was refused
// (the cell then stays open with its text).
bool DBGrid::commitOpenEditor()
{
    QWidget *editor = indexWidget(currentIndex());
    if (!editor)
        return true;
    if (!commitEditor(editor)) {
        editor->setFocus(Qt::OtherFocusReason);
        return false;
    }
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

bool DBGrid::appendRecord()
{
    db::DataSet *set = m_model->dataSet();
    if (!set || !set->active() || !m_insertAndDelete)
        return false;
    // An untouched new record stays the one new record.
    if (set->state() == db::State::Insert && !set->modified())
        return true;
    if (!leaveCell(currentIndex(), CellExit::Row))
        return false;
    return guarded(this, [&] {
        m_model->setInsertBeforeCurrent(false);
        set->append();
    });
}

void DBGrid::moveToNextCell()
{
    const QModelIndex at = currentIndex();
    if (!at.isValid())
        return;
    if (at.column() + 1 < m_model->columnCount()) {
        setCurrentIndex(m_model->index(at.row(), at.column() + 1));
    } else if (at.row() + 1 < m_model->rowCount()) {
        setCurrentIndex(m_model->index(at.row() + 1, 0));
    } else if (editing() && m_insertAndDelete) {
        if (appendRecord())   // refused: the cursor stays in the cell
            setCurrentIndex(m_model->index(m_model->currentRow(), 0));
    }
}

void DBGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor && editor == m_refusedEditor && hint != QAbstractItemDelegate::RevertModelCache) {
        // Refused: the typing stays to be mended, and the focus comes back to it when it was left.
        if (!editor->hasFocus())
            QTimer::singleShot(0, editor, [editor] { editor->setFocus(Qt::OtherFocusReason); });
        return;
    }
    m_refusedEditor = nullptr;
    if (hint == QAbstractItemDelegate::EditNextItem) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        moveToNextCell();
        return;
    }
    QTableView::closeEditor(editor, hint);
    // Esc in the cell of a new row that holds nothing drops the row too, not only the typing.
    if (hint == QAbstractItemDelegate::RevertModelCache)
        cancelUntouchedNewRecord();
}

// A new record that was never written to is no record: it goes, and the grid is back on the row it
// came from. False when there was none.
bool DBGrid::cancelUntouchedNewRecord()
{
    db::DataSet *set = m_model->dataSet();
    if (!set || set->state() != db::State::Insert || set->modified())
        return false;
    guarded(this, [&] { set->cancel(); });
    return true;
}

void DBGrid::wheelEvent(QWheelEvent *event)
{
    if (event->angleDelta().y() > 0 && verticalScrollBar()->value() == verticalScrollBar()->minimum())
        readBefore();
    QTableView::wheelEvent(event);
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex at = currentIndex();
    const bool onLastRow = at.isValid() && at.row() == m_model->rowCount() - 1;
    const bool onLastCell = onLastRow && at.column() == m_model->columnCount() - 1;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (commitOpenEditor())
            moveToNextCell();
        return;
    case Qt::Key_Tab:
        // Tab goes on past the last cell as Enter does, rather than round to the first line.
        if (editing() && onLastCell && !(event->modifiers() & Qt::ShiftModifier)) {
            if (commitOpenEditor())
                moveToNextCell();
            return;
        }
        break;
    case Qt::Key_Backtab:
        if (at.isValid() && at.row() == 0 && at.column() == 0)
            return;   // the first cell: nowhere further back
        break;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        if (at.isValid() && at.row() == 0)
            readBefore();
        break;
    case Qt::Key_Down:
        if (editing() && m_insertAndDelete && (onLastRow || m_model->rowCount() == 0)) {
            if (commitOpenEditor())
                appendRecord();
            return;
        }
        break;
    case Qt::Key_Insert:
        if (editing() && m_insertAndDelete && event->modifiers() == Qt::NoModifier) {
            if (!commitOpenEditor() || !leaveCell(currentIndex(), CellExit::Row))
                return;
            if (db::DataSet *set = m_model->dataSet()) {
                guarded(this, [&] {
                    m_model->setInsertBeforeCurrent(true);
                    set->insert();
                });
                m_model->setInsertBeforeCurrent(false);
            }
            return;
        }
        break;
    case Qt::Key_Escape:
        if (cancelUntouchedNewRecord())
            return;
        break;
    case Qt::Key_Delete:
        if (editing() && m_insertAndDelete && event->modifiers() == Qt::ControlModifier) {
            guarded(this, [this] {
                db::DataSet *set = m_model->dataSet();
                if (set && set->active() && !set->isEmpty() &&
                    messages().showFixed(MessageKind::Confirmation, QStringLiteral("Delete record?"),
                                         MessageButtons::YesNo) == MessageAnswer::Yes)
                    set->remove();
            });
            return;
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

// Inside the grid also counts a pop-up of a cell editor (a lookup list), which is a window of its own.
static bool withinGrid(const QWidget *grid, const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget())
        if (widget == grid)
            return true;
    return false;
}

void DBGrid::leftGrid(QWidget *from, QWidget *to)
{
    // No focus at all is a window going inactive (a dialog of a cell editor closing, say), not a move.
    const bool wasInside = withinGrid(this, from);
    const bool isInside = withinGrid(this, to);
    // A dialog of the window's own (the quantity asked for a line) is no move out of the grid either.
    if (!wasInside || isInside || !to || to->window() != window())
        return;
    // Cancel throws the record away: nothing is written or refused on the way to it.
    if (FieldLink::leftForCancel(this))
        return;
    // What the cell holds goes into the record first: an editor whose focus is a child of its own (a
    // lookup's edit) is not told by the view that it was left. A refusal keeps the typing and the focus.
    if (!commitOpenEditor())
        return;
    db::DataSet *set = m_model->dataSet();
    if (!set || (set->state() != db::State::Insert && set->state() != db::State::Edit))
        return;
    if (cancelUntouchedNewRecord())   // dgCancelOnExit
        return;
    // The line being written is posted, so what the window does next sees it; a refused line keeps
    // the focus on it.
    if (!leaveCell(currentIndex(), CellExit::Grid) || !guarded(this, [&] { set->post(); }))
        setFocus(Qt::OtherFocusReason);
}

} // namespace ui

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
#include <QStyledItemDelegate>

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
    pending->commitPending = [this] {
        commitOpenEditor();
        return true;
    };
    connect(qApp, &QApplication::focusChanged, this, &DBGrid::leftGrid);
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
    if (m_syncing || !current.isValid() || current.row() == m_model->currentRow())
        return;
    // Leaving the row: the dataset's navigation posts the record; a refusal keeps the grid on it.
    if (!guarded(this, [&] { m_model->moveTo(current.row()); }))
        followDataSet(m_model->currentRow());
}

void DBGrid::commitOpenEditor()
{
    QWidget *editor = QApplication::focusWidget();
    if (state() == QAbstractItemView::EditingState && editor && viewport()->isAncestorOf(editor)) {
        commitData(editor);
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void DBGrid::appendRecord()
{
    db::DataSet *set = m_model->dataSet();
    if (!set || !set->active())
        return;
    // An untouched new record stays the one new record.
    if (set->state() == db::State::Insert && !set->modified())
        return;
    guarded(this, [&] {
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
    } else if (editing()) {
        appendRecord();
        setCurrentIndex(m_model->index(m_model->currentRow(), 0));
    }
}

void DBGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (hint == QAbstractItemDelegate::EditNextItem) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        moveToNextCell();
        return;
    }
    QTableView::closeEditor(editor, hint);
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex at = currentIndex();
    const bool onLastRow = at.isValid() && at.row() == m_model->rowCount() - 1;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commitOpenEditor();
        moveToNextCell();
        return;
    case Qt::Key_Down:
        if (editing() && (onLastRow || m_model->rowCount() == 0)) {
            commitOpenEditor();
            appendRecord();
            return;
        }
        break;
    case Qt::Key_Insert:
        if (editing() && event->modifiers() == Qt::NoModifier) {
            commitOpenEditor();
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
    case Qt::Key_Delete:
        if (editing() && event->modifiers() == Qt::ControlModifier) {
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
    const bool wasInside = withinGrid(this, from);
    const bool isInside = withinGrid(this, to);
    if (!wasInside || isInside)
        return;
    db::DataSet *set = m_model->dataSet();
    if (set && set->state() == db::State::Insert && !set->modified())
        guarded(this, [&] { set->cancel(); });   // dgCancelOnExit
}

} // namespace ui

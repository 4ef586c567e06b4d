// The data grid over a dataset (TwwDBGrid): columns from a column list with titles and widths, the
// current row following the dataset and the dataset following the grid, per-column editors (a lookup
// combo, say), and, with editing on: typing edits the cell, leaving a row posts its record (the
// dataset's navigation does that), Down on the last row or Enter or Tab past the last cell appends,
// Insert inserts, Ctrl+Delete deletes after a question, and Esc or leaving the grid cancels a new
// record that was never touched. A value its field refuses stays typed in its cell, which keeps the cursor until
// the value is mended or Esc drops it. Leaving a cell, whichever way, runs the cell exit the window set
// (setCellExit) before the record is posted. One cell is current and highlighted, also when the window
// moves the cursor on while a key or click is still moving it.
#pragma once

#include "platform/ui/DataSetModel.h"

#include <QPointer>
#include <QTableView>

#include <functional>

namespace ui {

class DBGrid : public QTableView {
    Q_OBJECT
public:
    using EditorFactory = std::function<QWidget *(QWidget *parent)>;
    // Which way the cursor leaves a cell: to another column of its row, to another row (a new one
    // included), or out of the grid (to another control, or for a command such as Save).
    enum class CellExit { Column, Row, Grid };
    using CellExitHandler = std::function<void(int column, CellExit road)>;

    explicit DBGrid(QWidget *parent = nullptr);
    ~DBGrid() override;

    void setDataSource(db::DataSource *source);
    void setColumns(const QList<GridColumn> &columns);
    void setColumnList(const QString &columnList) { setColumns(parseColumnList(columnList)); }
    void setEditing(bool editing);   // dgEditing
    bool editing() const { return m_model->editable(); }
    // With editing on, whether the keys that add or delete records do so (dgAllowInsert, dgAllowDelete);
    // off, the grid only changes the records it shows.
    void setInsertAndDelete(bool allowed) { m_insertAndDelete = allowed; }
    void setCheckBoxFields(const QStringList &fieldNames) { m_model->setCheckBoxFields(fieldNames); }
    // The editor of one column's cells. The editor's user property carries the cell's text.
    void setColumnEditor(const QString &fieldName, EditorFactory factory);
    // Runs as the cursor of an editing grid leaves a cell, with what was typed there already written into
    // the record and before the record is posted. A throw refuses the leave: it is reported, the cursor
    // stays on the cell and nothing is posted.
    void setCellExit(CellExitHandler exit) { m_cellExit = std::move(exit); }
    DataSetModel *dataModel() const { return m_model; }
    QSize sizeHint() const override;   // wide enough for every column

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void commitData(QWidget *editor) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;

private:
    class Delegate;
    void followDataSet(int row);
    void moveToNextCell();
    bool appendRecord();   // false when the cell or the record refused it
    bool cancelUntouchedNewRecord();
    bool commitEditor(QWidget *editor);
    bool commitOpenEditor();
    bool leaveCell(const QModelIndex &cell, CellExit road);
    void leftGrid(QWidget *from, QWidget *to);
    void readBefore();

    DataSetModel *m_model;
    Delegate *m_delegate;
    CellExitHandler m_cellExit;
    bool m_syncing = false;
    bool m_insertAndDelete = true;
    int m_column = 0;
    // The editor whose text its field refused, and that text: it is said once, not at every try.
    QPointer<QWidget> m_refusedEditor;
    QVariant m_refusedValue;
};

} // namespace ui

// The lookup dialog (TwwLookupDialog): a grid of a dataset's columns, a choice of the column to search
// by and a search text that moves to the first row beginning with it; OK, Enter on the list or a double
// click leaves the dataset on the chosen row, Cancel puts it back where it was. A row filter narrows the
// rows it offers, searches and lets be chosen, leaving the dataset itself unfiltered. Shown through the
// modal runner. Its own captions follow the current language; the column titles are the caller's.
#pragma once

#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridColumn.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class DataSource;
}

namespace ui {

class DBGrid;

class LookupDialog : public QDialog {
    Q_OBJECT
public:
    LookupDialog(db::DataSource *source, const QList<GridColumn> &columns, QWidget *parent = nullptr);

    // Shows the dialog; true when the user chose a row with OK.
    bool execute();
    // The lookup dialogs of the program open with a 10-point font on the dialog, its buttons and grid.
    void setPointSize(int points);
    void setRowFilter(RowFilter filter);

    QComboBox *cbSearchBy;
    QLineEdit *edSearch;
    DBGrid *grid;
    QPushButton *BitBtnOK;
    QPushButton *BitBtnCancel;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void search();
    bool offered(const db::DataSet &set) const { return !m_rowFilter || m_rowFilter(set); }
    // From the current record on, to the first one offered that `matches`; with none, back to `back`.
    void seekOffered(db::DataSet &set, const std::function<bool()> &matches, const db::Bookmark &back);

    QLabel *m_searchByLabel;
    QLabel *m_searchForLabel;

    db::DataSource *m_source;
    QList<GridColumn> m_columns;
    RowFilter m_rowFilter;
};

} // namespace ui

// Base of the two lookup controls: a code edit with a button, over a lookup dataset (LookupTable)
// whose LookupField is the code. Bound to a field, a chosen code is written into it (under the usual
// Edit/autoEdit rule); unbound, the code is the control's text, and choosing positions the lookup
// dataset on the chosen row either way. With the list limited, a typed code must exist in the lookup
// dataset: it is found regardless of case and taken in the list's spelling; one that is not there is
// refused, and its text and the focus stay to be mended (a grid cell, which takes only accepted codes,
// gets the previous code back). A typed code taken that names a row counts as a choice of that row:
// closeUp(true) follows, as it follows a row taken from the list or dialog. In a grid cell the grid
// takes the code in as the cell is left (DBGrid::setCellExit) instead.
#pragma once

#include "platform/ui/FieldLink.h"
#include "platform/ui/GridColumn.h"

#include <QWidget>

#include <optional>

class QLineEdit;
class QToolButton;

namespace db {
class DataSet;
}

namespace ui {

class LookupEdit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ acceptedText WRITE setText USER true)
public:
    explicit LookupEdit(QWidget *parent = nullptr);

    void bind(db::DataSource *source, const QString &fieldName) { m_link->bind(source, fieldName); }
    FieldLink *link() const { return m_link; }
    void setLookup(db::DataSource *lookupSource, const QString &lookupField, const QList<GridColumn> &columns);
    db::DataSource *lookupSource() const { return m_lookupSource; }
    QString lookupField() const { return m_lookupField; }
    const QList<GridColumn> &columns() const { return m_columns; }
    // The columns of the list or dialog from its next opening on (after a language switch).
    void setColumns(const QList<GridColumn> &columns) { m_columns = columns; }

    QString text() const;
    void setText(const QString &code);
    // The code after typing has been checked against the list (what a grid cell takes from its editor).
    QString acceptedText() const;
    void setLimitedToList(bool limited) { m_limited = limited; }
    void setTypingAllowed(bool allowed);
    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *button() const { return m_button; }

    // Opens the list or dialog; choosing a row makes its code the control's value.
    virtual void choose() = 0;

Q_SIGNALS:
    void closeUp(bool chosen);   // the list or dialog closed, or typing was taken; chosen: a row was taken

protected:
    // Takes the lookup dataset's current row as the chosen one.
    void takeCurrentRow();
    // Whether the lookup offers the row its dataset stands on; a typed code of a row it does not offer is
    // not in the list.
    virtual bool offers(const db::DataSet &) const { return true; }
    // Before the list or dialog opens: typing found in the list is taken, any other gives way to the
    // previous code without a word, since the list is where the code is now chosen.
    void settleTyping() { commitTyped(false); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reload();
    // Takes the typing; false when it was refused (and said so, once for the same text). With
    // refuse off, a code not in the list gives way to the previous one instead.
    bool commitTyped(bool refuse = true);
    void editingFinished();
    std::optional<QString> listCode(const QString &typed, bool &namesRow);
    bool inGridCell() const;
    bool positionOn(const QString &code);

    FieldLink *m_link;
    QLineEdit *m_edit;
    QToolButton *m_button;
    db::DataSource *m_lookupSource = nullptr;
    QString m_lookupField;
    QList<GridColumn> m_columns;
    QString m_code;
    bool m_limited = true;
    bool m_typed = false;
    std::optional<QString> m_refused;   // the typing last refused
};

} // namespace ui

// The one builder of what the master, entry and report windows make alike: labels bound to their
// controls, labelled rows and pairs in a grid, edits, memos and fixed-choice combos bound to a field of
// the window's record, and pages in one tab control. Every text it makes is registered with the
// window's WindowTexts, so it follows a language switch; a label named without a key takes the
// section's "<name>.Caption". Labels belong to the window; edits, combos and memos to the parent given.
//
//   ui::WindowTexts texts{"TfmClient"};
//   ui::FormBuilder form{this, texts, &dm.dsClient};
//   int row = 0;
//   form.addPairs(grid, row, {{{"LabelEName", form.boundEdit(page, "EName")}, {}}});
//   form.addRow(grid, EditRate, QStringLiteral("LabelRate"), LANG_KEY_IN("TDlgSalesmanCommission", "LabelRate.Caption"));
#pragma once

#include "platform/lang/Key.h"

#include <QString>

#include <initializer_list>
#include <utility>

class QGridLayout;
class QLabel;
class QTabWidget;
class QWidget;

namespace db {
class DataSource;
}

namespace ui {

class DBComboBox;
class DBEdit;
class DBMemo;
class LookupEdit;
class WindowTexts;

class FormBuilder {
public:
    // `source` is the record the bound controls edit; none for a window without one.
    FormBuilder(QWidget *window, WindowTexts &texts, db::DataSource *source = nullptr)
        : m_window(window), m_texts(texts), m_source(source)
    {
    }

    WindowTexts &texts() const { return m_texts; }

    // A label of the window named `name`, bound to `buddy` (if any) for its mnemonic, captioned by the
    // section's "<name>.Caption".
    QLabel *label(const char *name, QWidget *buddy = nullptr);
    // The same captioned by `caption`, in `parent` (the window when none).
    QLabel *label(const QString &name, const lang::Key &caption, QWidget *buddy = nullptr, QWidget *parent = nullptr);

    // `field` in a new row of `grid`: its label in column 0, the field in column 1.
    QLabel *addRow(QGridLayout *grid, QWidget *field, const QString &labelName, const lang::Key &caption);

    // Labelled controls two to a row of a four-column grid (label, control, label, control), from `row`
    // on; a pair without a label leaves its half of the row empty. Labels by the section.
    struct Labelled {
        const char *label = nullptr;
        QWidget *control = nullptr;
    };
    void addPairs(QGridLayout *grid, int &row, std::initializer_list<std::pair<Labelled, Labelled>> pairs);
    // Label and control pairs down `column` of `grid` and the one right of it, from row 0; a pair without
    // a label goes on from the one above. The row after the last.
    static int addColumn(QGridLayout *grid, int column, std::initializer_list<std::pair<QLabel *, QWidget *>> rows);

    // The pages in one tab control (PageControl1) filling `parent`, each tab captioned by the section's
    // "<page>.Caption".
    QTabWidget *addPages(QWidget *parent, std::initializer_list<QWidget *> pages);
    // An empty page named `name`, for addPages().
    static QWidget *newPage(const char *name);
    // A page named `name` holding one memo bound to `field`, named "DBMemo<field>".
    QWidget *memoPage(const char *name, const char *field, DBMemo *&memo);

    // A data-aware control (DBEdit, DBText, a lookup, ...) named `name`, bound to `field` of `source`, of
    // the record when none.
    template <class Control>
    Control *bound(QWidget *parent, const QString &name, const QString &field, db::DataSource *source = nullptr)
    {
        auto *control = new Control(parent);
        control->setObjectName(name);
        control->bind(source ? source : m_source, field);
        return control;
    }
    // A lookup list (DBLookupCombo, DBLookupDialogCombo) bound to `field` of the record, over `code` of
    // `list`, its drop-down columns by `columns`.
    template <class Combo>
    Combo *lookupCombo(QWidget *parent, const QString &name, const QString &field, db::DataSource *list,
                       const char *code, const lang::Key &columns)
    {
        Combo *combo = bound<Combo>(parent, name, field);
        lookup(combo, list, code, columns);
        return combo;
    }
    // An edit bound to `field` of the record, named "DBEdit<field>".
    DBEdit *boundEdit(QWidget *parent, const char *field);
    // A drop-down list of fixed choices bound to `field`, storing `values`; their texts are the window's
    // to set (setItemText) when it retranslates.
    DBComboBox *choiceCombo(QWidget *parent, const char *name, const char *field,
                            std::initializer_list<const char *> values);
    // The lookup over `field` of `source`, its drop-down columns by `columns`.
    void lookup(LookupEdit *lookup, db::DataSource *source, const char *field, const lang::Key &columns);

private:
    QWidget *m_window;
    WindowTexts &m_texts;
    db::DataSource *m_source;
};

} // namespace ui

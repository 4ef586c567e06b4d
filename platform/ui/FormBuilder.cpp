/*
 * Builds labels, grid rows, tab pages and data-bound controls for a window. Every text goes
 * through the shared WindowTexts, so it is captioned again on a language switch. Labels are
 * children of the window unless a parent is given. Bound controls get the builder's data source
 * unless another is passed. addPages also gives its parent a margin-free layout that holds the tab
 * control.
 */
#include "platform/ui/FormBuilder.h"

#include "platform/lang/Translator.h"
#include "platform/ui/DBComboBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/LookupEdit.h"
#include "platform/ui/WindowTexts.h"

#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ui {

QLabel *FormBuilder::label(const char *name, QWidget *buddy)
{
    // This overload always parents the label to the window and takes its caption from the name's
    // key.
    auto *result = new QLabel(m_window);
    result->setObjectName(QString::fromLatin1(name));
    // setBuddy is called even when no buddy is given.
    result->setBuddy(buddy);
    m_texts.caption(result);
    return result;
}

QLabel *FormBuilder::label(const QString &name, const lang::Key &caption, QWidget *buddy, QWidget *parent)
{
    auto *result = new QLabel(parent ? parent : m_window);
    result->setObjectName(name);
    // Here the buddy is set only when one is given.
    if (buddy)
        result->setBuddy(buddy);
    m_texts.caption(result, caption);
    return result;
}

QLabel *FormBuilder::addRow(QGridLayout *grid, QWidget *field, const QString &labelName, const lang::Key &caption)
{
    QLabel *result = label(labelName, caption, field);
    // The grid's current row count is taken as the new row, so each call appends below whatever
    // the grid already holds.
    const int row = grid->rowCount();
    grid->addWidget(result, row, 0);
    grid->addWidget(field, row, 1);
    return result;
}

void FormBuilder::addPairs(QGridLayout *grid, int &row, std::initializer_list<std::pair<Labelled, Labelled>> pairs)
{
    for (const auto &[left, right] : pairs) {
        // Each half of a pair takes two columns: the left half goes to columns 0 and 1, the right
        // half to columns 2 and 3.
        int column = 0;
        for (const Labelled &pair : {left, right}) {
            // A half lacking either its label or its control is skipped entirely. The column still
            // advances by 2, so a right half always lands in columns 2 and 3.
            if (pair.label && pair.control) {
                grid->addWidget(label(pair.label, pair.control), row, column);
                grid->addWidget(pair.control, row, column + 1);
            }
            column += 2;
        }
        // row is passed by reference, so the caller can go on filling the grid from where this
        // call stopped.
        ++row;
    }
}

int FormBuilder::addColumn(QGridLayout *grid, int column, std::initializer_list<std::pair<QLabel *, QWidget *>> rows)
{
    int row = 0;
    for (auto [label, control] : rows) {
        // A null label leaves its cell empty, but the control is still placed and the row still
        // advances.
        if (label)
            grid->addWidget(label, row, column);
        grid->addWidget(control, row++, column + 1);
    }
    // Equals the number of pairs, because the count starts at row 0.
    return row;
}

QTabWidget *FormBuilder::addPages(QWidget *parent, std::initializer_list<QWidget *> pages)
{
    auto *tabs = new QTabWidget(parent);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    for (QWidget *page : pages) {
        // The tab starts with an empty text. captionTab fills it from the page's name and keeps it
        // in step with the language.
        tabs->addTab(page, QString());
        m_texts.captionTab(tabs, page);
    }
    auto *layout = new QVBoxLayout(parent);
    // No margins, so the tab control fills its parent edge to edge.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs);
    return tabs;
}

QWidget *FormBuilder::newPage(const char *name)
{
    // The page has no parent until addTab reparents it into the tab control.
    auto *page = new QWidget;
    page->setObjectName(QLatin1String(name));
    return page;
}

QWidget *FormBuilder::memoPage(const char *name, const char *field, DBMemo *&memo)
{
    QWidget *page = newPage(name);
    // The memo is named "DBMemo" followed by the field name and is bound to the builder's source.
    memo = bound<DBMemo>(page, QStringLiteral("DBMemo") + QLatin1String(field), QLatin1String(field));
    (new QVBoxLayout(page))->addWidget(memo);
    return page;
}

DBEdit *FormBuilder::boundEdit(QWidget *parent, const char *field)
{
    return bound<DBEdit>(parent, QStringLiteral("DBEdit") + QLatin1String(field), QLatin1String(field));
}

DBComboBox *FormBuilder::choiceCombo(QWidget *parent, const char *name, const char *field,
                                     std::initializer_list<const char *> values)
{
    auto *combo = new DBComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    for (const char *value : values)
        combo->addChoice(QString(), QLatin1String(value));
    combo->bind(m_source, QLatin1String(field));
    return combo;
}

void FormBuilder::lookup(LookupEdit *lookup, db::DataSource *source, const char *field, const lang::Key &columns)
{
    // The columns key is read once as text and parsed here. Registering it with the window's texts
    // lets the columns follow a language switch.
    lookup->setLookup(source, QLatin1String(field), parseColumnList(lang::text(columns)));
    m_texts.columns(lookup, columns);
}

} // namespace ui

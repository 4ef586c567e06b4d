/*
 * Builds a modal dialog for picking a row of a data source's dataset. It has a search-by combo
 * filled from the given columns, a search edit, a grid and OK/Cancel buttons. Typing calls search,
 * which locates the first row whose chosen field begins with the text; when a row filter rejects
 * that row, seekOffered walks on to the next offered row that matches. execute remembers where the
 * dataset stood and moves onto an offered row if needed. It then runs the dialog modally and
 * returns to the remembered row unless an offered row was accepted.
 */
#include "platform/ui/LookupDialog.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/lang/Translator.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/ModalRunner.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace ui {

// The child widgets are created with this dialog as their parent. The columns are kept so that
// setPointSize can hand them to the grid again.
LookupDialog::LookupDialog(db::DataSource *source, const QList<GridColumn> &columns, QWidget *parent)
    : QDialog(parent), cbSearchBy(new QComboBox(this)), edSearch(new QLineEdit(this)), grid(new DBGrid(this)),
      BitBtnOK(new QPushButton(this)), BitBtnCancel(new QPushButton(this)), m_searchByLabel(new QLabel(this)),
      m_searchForLabel(new QLabel(this)), m_source(source), m_columns(columns)
{
    setObjectName(QStringLiteral("LookupDialog"));
    cbSearchBy->setObjectName(QStringLiteral("cbSearchBy"));
    edSearch->setObjectName(QStringLiteral("edSearch"));
    grid->setObjectName(QStringLiteral("wwDBGrid1"));
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
    // Each item shows the column title and carries the field name as its data, which search reads
    // back through currentData. With no columns the combo stays empty and search returns at once.
    for (const GridColumn &column : columns)
        cbSearchBy->addItem(column.title, column.field);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setDataSource(source);
    grid->setColumns(columns);

    auto *search = new QFormLayout;
    m_searchByLabel->setObjectName(QStringLiteral("LabelSearchBy"));
    m_searchByLabel->setBuddy(cbSearchBy);
    m_searchForLabel->setObjectName(QStringLiteral("LabelSearchFor"));
    m_searchForLabel->setBuddy(edSearch);
    search->addRow(m_searchByLabel, cbSearchBy);
    search->addRow(m_searchForLabel, edSearch);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(BitBtnOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(BitBtnCancel, QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(grid, 1);
    layout->addWidget(buttons);

    // The width is 40 plus the grid's column widths, bounded to 360..900. For example, three
    // columns of 100 give 340, raised to 360; ten of 100 give 1040, cut to 900.
    int width = 40;
    for (int i = 0; i < columns.size(); ++i)
        width += grid->columnWidth(i);
    resize(qBound(360, width, 900), 420);

    connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(edSearch, &QLineEdit::textEdited, this, &LookupDialog::search);
    connect(grid, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    // Installing the filter lets eventFilter see the grid's key presses before the grid acts on
    // them.
    grid->installEventFilter(this);
    retranslate();
}

void LookupDialog::retranslate()
{
    m_searchByLabel->setText(lang::text(LANG_KEY_IN("LookupDialog", "LabelSearchBy.Caption")));
    m_searchForLabel->setText(lang::text(LANG_KEY_IN("LookupDialog", "LabelSearchFor.Caption")));
    BitBtnOK->setText(lang::text(LANG_KEY_IN("Buttons", "OK")));
    BitBtnCancel->setText(lang::text(LANG_KEY_IN("Buttons", "Cancel")));
}

void LookupDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

bool LookupDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on the list chooses its row, as a double click does (the grid would go on to the next cell).
    if (watched == grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // While a cell is being edited, Enter is left to the grid.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !grid->editing()) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LookupDialog::setPointSize(int points)
{
    QFont font = this->font();
    font.setPointSize(points);
    setFont(font);   // children take it: the buttons and the grid
    // The columns are given to the grid again after setFont, so anything the grid derives from
    // them is derived with the new font in place.
    grid->setColumns(m_columns);
}

void LookupDialog::setRowFilter(RowFilter filter)
{
    // The filter is kept for offered() and also handed to the grid's model. The copy is stored
    // first, so the parameter can then be moved.
    m_rowFilter = filter;
    grid->dataModel()->setRowFilter(std::move(filter));
}

void LookupDialog::seekOffered(db::DataSet &set, const std::function<bool()> &matches, const db::Bookmark &back)
{
    set.disableControls();
    // The guard re-enables the controls on every exit, including an exception from next() or
    // matches().
    const auto enable = qScopeGuard([&] { set.enableControls(); });
    // offered is tested first, so matches runs only on rows the filter lets through.
    while (!set.eof() && !(offered(set) && matches()))
        set.next();
    if (set.eof())
        set.gotoBookmark(back);
}

void LookupDialog::search()
{
    db::DataSet *set = m_source ? m_source->dataSet() : nullptr;
    const QString field = cbSearchBy->currentData().toString();
    const QString text = edSearch->text();
    // In these cases nothing is searched and the current row stays as it is.
    if (!set || !set->active() || field.isEmpty() || text.isEmpty())
        return;
    guarded(this, [&] {
        const db::Bookmark before = set->bookmark();
        // When locate finds nothing, or finds an offered row, the search ends there.
        if (!set->locate(field, {text}, true, true) || offered(*set))
            return;
        // The first match is not offered: the next offered one that matches, else where it stood.
        const db::Field &f = set->field(field);
        seekOffered(*set, [&] { return f.asString().startsWith(text, Qt::CaseInsensitive); }, before);
    });
}

bool LookupDialog::execute()
{
    db::DataSet *set = m_source ? m_source->dataSet() : nullptr;
    const db::Bookmark before = set && set->active() ? set->bookmark() : db::Bookmark{};
    if (set && set->active() && !set->isEmpty() && !offered(*set)) {
        // Opened on a row it does not offer: it stands on the first one it does.
        guarded(this, [&] {
            set->first();
            seekOffered(*set, [] { return true; }, before);
        });
    }
    // If the dialog is deleted during showModal, the pointer becomes null and no member may be
    // touched.
    QPointer<LookupDialog> alive(this);
    const int result = showModal(*this);
    if (!alive)
        return false;   // released with its owner while it ran
    // Accepting counts as a choice only if the row the dataset stands on is still offered.
    const bool chosen = result == QDialog::Accepted && set && set->active() && !set->isEmpty() && offered(*set);
    // A non-null bookmark implies the set was active at the start, so set is not null here. Cancel
    // puts the dataset back where it was.
    if (!chosen && !before.isNull() && set->active())
        guarded(this, [&] { set->gotoBookmark(before); });
    return chosen;
}

} // namespace ui

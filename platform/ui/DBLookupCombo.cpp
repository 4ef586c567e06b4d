/*
 * Drops a DBGrid in a popup window below the control, bound to the lookup source only while the
 * list is open. choose() opens it and saves a bookmark in m_before. The list ends either through
 * closeList (Enter, a click on a row, Esc) or when Qt hides the popup after a click outside it.
 * Both paths check and clear m_listOpen, so endList runs once per opening: it takes the row or
 * returns to the bookmark, then unbinds the grid. Printable keys typed in the grid are caught by
 * the event filter and build up the incremental search in m_search.
 */
#include "platform/ui/DBLookupCombo.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/ExceptionHandler.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ui {

DBLookupCombo::DBLookupCombo(QWidget *parent)
    : LookupEdit(parent), m_popup(new QWidget(this, Qt::Popup)), m_grid(new DBGrid(m_popup))
{
    m_popup->setObjectName(QStringLiteral("DropDown"));
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_grid);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->installEventFilter(this);
    m_popup->installEventFilter(this);
    lineEdit()->installEventFilter(this);
    // A click on a row takes that row at once.
    connect(m_grid, &QAbstractItemView::clicked, this, [this] { closeList(true); });
}

bool DBLookupCombo::isDroppedDown() const
{
    return m_popup->isVisible();
}

void DBLookupCombo::choose()
{
    db::DataSet *lookup = lookupSource() ? lookupSource()->dataSet() : nullptr;
    if (!lookup || !lookup->active())
        return;
    // With a data source, a record not already being edited must enter edit state, or the list
    // does not open.
    if (link()->dataSource() && !link()->editing() && !link()->edit())
        return;
    settleTyping();
    // Saved before locate moves the dataset, so Esc can return to this row; endList treats 0 as
    // nothing to return to.
    m_before = lookup->bookmark().id;
    m_search.clear();
    if (!text().isEmpty())
        lookup->locate(lookupField(), {text()});
    m_grid->setDataSource(lookupSource());
    m_grid->setColumns(columns());
    // Example: a vertical header 20 wide and columns of 80 and 120 give 224; a wider control
    // widens the popup to its own width. The height is ten default rows.
    int width = m_grid->verticalHeader()->width() + 4;
    for (int i = 0; i < columns().size(); ++i)
        width += m_grid->columnWidth(i);
    m_popup->resize(qMax(width, this->width()), m_grid->verticalHeader()->defaultSectionSize() * 10);
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_listOpen = true;
    m_grid->setFocus(Qt::PopupFocusReason);
}

void DBLookupCombo::closeList(bool take)
{
    if (!m_listOpen)
        return;
    // Cleared before hide() so the Hide event caught in eventFilter does not end the list a second
    // time.
    m_listOpen = false;
    m_popup->hide();
    endList(take);
    // PopupFocusReason keeps the focus-in check in eventFilter from opening the list again.
    lineEdit()->setFocus(Qt::PopupFocusReason);
    Q_EMIT closeUp(take);
}

void DBLookupCombo::endList(bool take)
{
    // Reached only while a list opened by choose() is open, so the lookup source is set.
    db::DataSet *lookup = lookupSource()->dataSet();
    guarded(this, [&] {
        if (take)
            takeCurrentRow();
        else if (m_before != 0)
            lookup->gotoBookmark(db::Bookmark{m_before});
    });
    m_grid->setDataSource(nullptr);
}

void DBLookupCombo::searchList(const QString &typed)
{
    db::DataSet *lookup = lookupSource()->dataSet();
    guarded(this, [&] {
        // m_search grows only when a row is found: with "AB" found, a typed "X" that matches
        // nothing leaves m_search at "AB" and the list where it was.
        if (lookup->locate(lookupField(), {typed}, true, true))
            m_search = typed;
    });
}

bool DBLookupCombo::eventFilter(QObject *watched, QEvent *event)
{
    // Qt hides the list itself for a click outside it: that ends the list as Esc does, and the focus
    // goes where the click put it.
    if (watched == m_popup && event->type() == QEvent::Hide && m_listOpen) {
        m_listOpen = false;
        endList(false);
        Q_EMIT closeUp(false);
    }
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape) {
            closeList(key->key() != Qt::Key_Escape);
            return true;
        }
        if (key->key() == Qt::Key_Backspace) {
            m_search.chop(1);
            // An emptied search does not locate, so the list stays on its row.
            if (!m_search.isEmpty())
                searchList(m_search);
            return true;
        }
        // Control chords and keys without printable text fall through to the grid's own
        // navigation.
        if (!key->text().isEmpty() && key->text().at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier)) {
            searchList(m_search + key->text());
            return true;
        }
    }
    // Focus that returns from the popup comes with PopupFocusReason and is skipped, so closing the
    // list does not open it again.
    if (watched == lineEdit() && event->type() == QEvent::FocusIn && m_autoDropDown && !isDroppedDown() &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        guarded(this, [this] { choose(); });
    return LookupEdit::eventFilter(watched, event);
}

} // namespace ui

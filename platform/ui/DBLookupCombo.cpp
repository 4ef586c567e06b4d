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
    if (link()->dataSource() && !link()->editing() && !link()->edit())
        return;
    m_before = lookup->bookmark().id;
    if (!text().isEmpty())
        lookup->locate(lookupField(), {text()});
    m_grid->setDataSource(lookupSource());
    m_grid->setColumns(columns());
    int width = m_grid->verticalHeader()->width() + 4;
    for (int i = 0; i < columns().size(); ++i)
        width += m_grid->columnWidth(i);
    m_popup->resize(qMax(width, this->width()), m_grid->verticalHeader()->defaultSectionSize() * 10);
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_grid->setFocus(Qt::PopupFocusReason);
}

void DBLookupCombo::closeList(bool take)
{
    if (!m_popup->isVisible())
        return;
    m_popup->hide();
    db::DataSet *lookup = lookupSource()->dataSet();
    guarded(this, [&] {
        if (take)
            takeCurrentRow();
        else if (m_before != 0)
            lookup->gotoBookmark(db::Bookmark{m_before});
    });
    m_grid->setDataSource(nullptr);
    lineEdit()->setFocus(Qt::PopupFocusReason);
    Q_EMIT closeUp(take);
}

bool DBLookupCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            closeList(key != Qt::Key_Escape);
            return true;
        }
    }
    return LookupEdit::eventFilter(watched, event);
}

} // namespace ui

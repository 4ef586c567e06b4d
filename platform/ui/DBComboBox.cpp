/*
 * Each choice stores its field value as item data. Reload selects the item whose data equals the
 * field's text, and activation writes the chosen data back. m_loading stops choose from writing
 * while the code itself is changing the items or the selection.
 */
#include "platform/ui/DBComboBox.h"

#include "platform/db/Field.h"
#include "platform/ui/ExceptionHandler.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace ui {

DBComboBox::DBComboBox(QWidget *parent) : QComboBox(parent), m_link(new FieldLink(this))
{
    setEditable(false);
    connect(m_link, &FieldLink::dataChanged, this, &DBComboBox::reload);
    connect(this, &QComboBox::activated, this, &DBComboBox::choose);
}

void DBComboBox::addChoice(const QString &text, const QString &value)
{
    m_loading = true;
    addItem(text, value);
    m_loading = false;
    reload();
}

void DBComboBox::reload()
{
    m_loading = true;
    const db::Field *field = m_link->field();
    // findData gives -1 for a value that is not listed, which shows empty text.
    setCurrentIndex(field ? findData(field->asString()) : -1);
    m_loading = false;
}

void DBComboBox::choose(int index)
{
    if (m_loading)
        return;
    db::Field *field = m_link->field();
    // Outside an edit nothing is written, and the reload puts the selection back.
    if (field && index >= 0 && m_link->editing())
        guarded(this, [&] { field->setString(itemData(index).toString()); });
    reload();
}

void DBComboBox::showPopup()
{
    if (m_link->edit())
        QComboBox::showPopup();
}

void DBComboBox::keyPressEvent(QKeyEvent *event)
{
    static const QList<int> choosingKeys{Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown,
                                         Qt::Key_Home, Qt::Key_End};
    // Navigation keys and printable keys, which search the list, would change the choice. When the
    // edit is refused they are swallowed, while other keys such as Tab pass on.
    const bool chooses = choosingKeys.contains(event->key()) || (!event->text().isEmpty() && event->text().at(0).isPrint());
    if (chooses && !m_link->edit()) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void DBComboBox::wheelEvent(QWheelEvent *event)
{
    // Accepting the event without passing it to the base class keeps the wheel from stepping
    // through the choices.
    event->accept();   // a wheel turned over the list must not change a record
}

} // namespace ui

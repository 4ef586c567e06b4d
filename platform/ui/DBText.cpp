/*
 * Shows a field's display text in a plain-text label, refreshed on each link dataChanged, and
 * shows empty text when the link has no field.
 */
#include "platform/ui/DBText.h"

#include "platform/ui/FieldText.h"

namespace ui {

DBText::DBText(QWidget *parent) : QLabel(parent), m_link(new FieldLink(this))
{
    setTextFormat(Qt::PlainText);
    connect(m_link, &FieldLink::dataChanged, this, &DBText::reload);
}

void DBText::reload()
{
    const db::Field *field = m_link->field();
    setText(field ? displayText(*field) : QString());
}

} // namespace ui

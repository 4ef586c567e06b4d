/*
 * Shows a field as a check box through its FieldLink. The box reloads whenever the link reports
 * that the data changed. A click writes the opposite state into the field and reloads, so the box
 * always shows what the field really holds.
 */
#include "platform/ui/DBCheckBox.h"

#include "platform/db/Field.h"
#include "platform/ui/ExceptionHandler.h"

namespace ui {

DBCheckBox::DBCheckBox(const QString &caption, QWidget *parent) : QCheckBox(caption, parent), m_link(new FieldLink(this))
{
    connect(m_link, &FieldLink::dataChanged, this, &DBCheckBox::reload);
}

void DBCheckBox::setValues(const QString &checked, const QString &unchecked)
{
    m_checked = checked;
    m_unchecked = unchecked;
    reload();
}

void DBCheckBox::reload()
{
    const db::Field *field = m_link->field();
    bool on = false;
    if (field)
        on = field->kind() == db::FieldKind::Boolean ? field->asBoolean()
                                                     : field->asString().compare(m_checked, Qt::CaseInsensitive) == 0;
    setChecked(on);
}

void DBCheckBox::nextCheckState()
{
    // When the link cannot start an edit, the state is not toggled at all.
    if (!m_link->edit())
        return;
    db::Field *field = m_link->field();
    const bool on = !isChecked();
    // When the write throws, the reload that follows puts back the field's unchanged value.
    guarded(this, [&] {
        if (field->kind() == db::FieldKind::Boolean)
            field->setBoolean(on);
        else
            field->setString(on ? m_checked : m_unchecked);
    });
    reload();
}

} // namespace ui

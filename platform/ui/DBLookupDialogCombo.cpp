#include "platform/ui/DBLookupDialogCombo.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/ui/LookupDialog.h"

#include <QPointer>
#include <QToolButton>

namespace ui {

DBLookupDialogCombo::DBLookupDialogCombo(QWidget *parent) : LookupEdit(parent)
{
    button()->setText(QStringLiteral("..."));
}

void DBLookupDialogCombo::setDialog(const QString &objectName, const QString &caption)
{
    m_dialogName = objectName;
    m_caption = caption;
}

void DBLookupDialogCombo::choose()
{
    db::DataSet *lookup = lookupSource() ? lookupSource()->dataSet() : nullptr;
    if (!lookup || !lookup->active())
        return;
    if (link()->dataSource() && !link()->editing() && !link()->edit())
        return;
    settleTyping();
    if (!text().isEmpty())
        lookup->locate(lookupField(), {text()});
    // The dialog is this control's own window: the focus inside it still counts as inside the control,
    // so a grid keeps this cell editor open (and its new line) while the dialog runs.
    QPointer<LookupDialog> dialog = new LookupDialog(lookupSource(), columns(), this);
    dialog->setObjectName(m_dialogName);
    dialog->setWindowTitle(m_caption);
    dialog->setPointSize(m_points);
    dialog->setRowFilter(m_rowFilter);
    const bool chosen = dialog->execute();
    if (!dialog)
        return;   // released with this control while it ran
    delete dialog;
    if (chosen)
        takeCurrentRow();
    Q_EMIT closeUp(chosen);
}

} // namespace ui

/*
 * Edits the single company row through labelled edits bound to dsCompany. On close, a pending edit
 * or insert is posted on OK and cancelled otherwise.
 */
#include "masters/TfmCompany.h"

#include "data/dmMData.h"
#include "platform/ui/DBEdit.h"

#include <QDialog>
#include <QFormLayout>

TfmCompany::TfmCompany(TdmMasterData& module, QWidget* owner)
    : CodeTableWindow(module, {"fmCompany", "TfmCompany", {&module.taCompany}, nullptr, true}, owner)
{
    DBEditEName = addEdit("EName", "LabelEName");
    DBEditEAdd1 = addEdit("EAdd1", "LabelAddress");
    DBEditEAdd2 = addEdit("EAdd2", nullptr);
    DBEditEAdd3 = addEdit("EAdd3", nullptr);
    DBEditTeleNo = addEdit("TeleNo", "LabelTeleNo");
    DBEditFaxNo = addEdit("FaxNo", "LabelFaxNo");
    DBEditHttp = addEdit("Http", "LabelHttp");
    DBEditEMail = addEdit("EMail", "LabelEMail");
    // Moves to the company row so the edits show it.
    dm.taCompany.first();
}

ui::DBEdit* TfmCompany::addEdit(const char* field, const char* label)
{
    auto* edit = new ui::DBEdit(this);
    edit->setObjectName(QStringLiteral("DBEdit") + QLatin1String(field));
    edit->bind(&dm.dsCompany, QString::fromLatin1(field));
    if (label)
        addLabelled(label, edit);
    else
        form()->addRow(QString(), edit);
    return edit;
}

bool TfmCompany::formClose(int result)
{
    db::Table& company = dm.taCompany;
    // With nothing being edited or inserted, the window just closes.
    if (company.state() != db::State::Edit && company.state() != db::State::Insert)
        return true;
    if (result == QDialog::Accepted)
        company.post();
    else
        company.cancel();
    // Closing is never refused here.
    return true;
}

/*
 * Lists the payment methods in a grid whose AccountCode column is edited through a lookup over the
 * chart of accounts.
 */
#include "masters/TfmMethod.h"

#include "data/dmMData.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupCombo.h"

TfmMethod::TfmMethod(TdmMasterData& module, QWidget* owner)
    : CodeTableWindow(module, {"fmMethod", "TfmMethod", {&module.taPayment, &module.taACChart}, &module.dsPayment},
                      owner)
{
    // The lookup's columns are read from the translated text each time this editor is built.
    wwDBGrid1->setColumnEditor(QStringLiteral("AccountCode"), [this](QWidget* parent) {
        auto* combo = new ui::DBLookupCombo(parent);
        combo->setObjectName(QStringLiteral("wwDBLCAccountCode"));
        combo->setLookup(&dm.dsACChart, QStringLiteral("AccountCode"),
                         ui::parseColumnList(windowText("wwDBLCAccountCode.Columns")));
        return combo;
    });
}

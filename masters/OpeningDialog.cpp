/*
 * Builds the openings dialog as a code-table window over the currency, company and openings
 * tables. For the dialog's lifetime the rate column shows the setup's display format, and the
 * destructor puts the old one back. The currency cell is edited through a lookup combo over the
 * currency file. A listener on the openings source passes each currency change to the data module
 * for the setup's party.
 */
#include "masters/OpeningDialog.h"

#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/GridColumn.h"

OpeningDialog::OpeningDialog(TdmMasterData& module, const OpeningDialogSetup& setup, QWidget* owner)
    : CodeTableWindow(module, {setup.formName, setup.section, {&module.taCurrency, &module.taCompany, setup.openings},
                               setup.source, /*okButton=*/false, /*postRowOnClose=*/true},
                      owner),
      setup_(setup)
{
    // The field's own format is kept first, so that the destructor can restore what other users of
    // the field see.
    db::Field& rate = setup_.openings->field(u"CurRate");
    rateFormat_ = rate.displayFormat;
    if (setup_.rateFormat)
        rate.displayFormat = QString::fromLatin1(setup_.rateFormat);
    wwDBGrid1->setColumnEditor(QStringLiteral("CurCode"), [this](QWidget* parent) {
        auto* currencies = new ui::DBLookupCombo(parent);
        currencies->setObjectName(QStringLiteral("wwDBLCCurrency"));
        currencies->setLookup(&dm.dsCurrency, QStringLiteral("CurCode"),
                              ui::parseColumnList(windowText("wwDBLCCurrency.Columns")));
        currencies->setAutoFillBackground(true);
        return currencies;
    });
    // Only a change reaches here: a cell left as it was writes nothing.
    db::DataSource::Listener chosen;
    chosen.fieldChanged = [this](db::Field* field) {
        if (field && field->name().compare(u"CurCode", Qt::CaseInsensitive) == 0)
            dm.openingCurrencyChosen(setup_.party);
    };
    currencyListener_ = setup_.source->addListener(std::move(chosen));
    // The dialog is made sixteen average characters wider than the grid and 360 high, and never
    // smaller than its layout asks for.
    const int character = fontMetrics().averageCharWidth();
    resize(QSize(wwDBGrid1->sizeHint().width() + character * 16, 360).expandedTo(sizeHint()));
}

OpeningDialog::~OpeningDialog()
{
    // The listener goes first, so that no change made during teardown calls back into a
    // half-destroyed dialog.
    setup_.source->removeListener(currencyListener_);
    setup_.openings->field(u"CurRate").displayFormat = rateFormat_;
}

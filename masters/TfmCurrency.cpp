/*
 * Shows the currencies in a grid and the company's local currency in an unbound lookup. The lookup
 * mirrors the company's CurCode whenever dsCompany changes. Choosing another code asks for
 * confirmation, then passes the code to changeLocalCurrency. setUpLocalCurrency runs on opening;
 * if it fails, closing is no longer refused for a missing local currency.
 */
#include "masters/TfmCurrency.h"

#include "data/dmMData.h"
#include "masters/LocalCurrency.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/DBText.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/MessageService.h"

TfmCurrency::TfmCurrency(TdmMasterData& module, QWidget* owner)
    : CodeTableWindow(module, {"fmCurrency", "TfmCurrency", {&module.taCurrency, &module.taCompany}, &module.dsCurrency},
                      owner),
      wwDBLCLocalCurrency(new ui::DBLookupCombo(this)), DBTextCurName(new ui::DBText(this))
{
    // Rates show with four decimals, so 1234.5 shows as 1,234.5000.
    dm.taCurrency.field(u"CurRate").displayFormat = QStringLiteral("###,###,##0.0000");
    wwDBLCLocalCurrency->setObjectName(QStringLiteral("wwDBLCLocalCurrency"));
    DBTextCurName->setObjectName(QStringLiteral("DBTextCurName"));
    DBTextCurName->bind(&dm.dsCompany, QStringLiteral("CurName"));
    addLabelled("LabelLocalCurrency", wwDBLCLocalCurrency);
    addLabelled("LabelCurName", DBTextCurName);
    // Unbound: the company row changes only once the change is confirmed and every right is there.
    connect(wwDBLCLocalCurrency, &ui::LookupEdit::closeUp, this,
            [this](bool chosen) { ui::guarded(this, [&] { localCurrencyChosen(chosen); }); });
    connect(&dm.dsCompany, &db::DataSource::dataChanged, this, &TfmCurrency::showLocalCurrency);
    retranslate();

    dm.taCompany.first();
    // A failed set-up is marked as refused, so formClose lets the user leave.
    setUpRefused_ = !ui::guarded(this, [this] { setUpLocalCurrency(dm); });
    showLocalCurrency();
}

void TfmCurrency::retranslate()
{
    CodeTableWindow::retranslate();
    // The lookup columns come from the translated text, so they follow the language.
    wwDBLCLocalCurrency->setLookup(&dm.dsCurrency, QStringLiteral("CurCode"),
                                   ui::parseColumnList(windowText("wwDBLCLocalCurrency.Columns")));
}

void TfmCurrency::showLocalCurrency()
{
    if (dm.taCompany.active())
        wwDBLCLocalCurrency->setText(dm.taCompany.field(u"CurCode").asString());
}

void TfmCurrency::localCurrencyChosen(bool chosen)
{
    const QString code = wwDBLCLocalCurrency->text();
    const QString local = dm.taCompany.field(u"CurCode").asString();
    // Nothing changes unless a code was chosen, it is not empty, it differs from the current one
    // and the user answers Yes; every other path only restores the display.
    if (chosen && !code.isEmpty() && code != local &&
        ui::messages().show(ui::MessageKind::Confirmation, LANG_KEY("ChangeCur"), ui::MessageButtons::YesNo) ==
            ui::MessageAnswer::Yes) {
        struct ShowAfter {
            TfmCurrency* form;
            // The destructor refreshes the lookup even when changeLocalCurrency throws.
            ~ShowAfter() { form->showLocalCurrency(); }
        } showAfter{this};
        if (changeLocalCurrency(dm, code))
            setUpRefused_ = false;
        return;
    }
    showLocalCurrency();
}

bool TfmCurrency::formClose(int)
{
    // Leaving is refused only while the company has no local currency and the set-up was not
    // refused.
    if (!dm.taCompany.field(u"CurCode").isNull() || setUpRefused_)
        return true;
    ui::messages().information(LANG_KEY("InputCur"));
    wwDBLCLocalCurrency->setFocus();
    return false;
}

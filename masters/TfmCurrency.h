// The currency file (fmCurrency, "Currency File", FID 24000): the currencies in an editable grid, and the
// company's local currency, which the window sets up when the company has none and whose change re-bases
// every rate. Leaving without a local currency is refused ("InputCur").
#pragma once

#include "masters/CodeTableWindow.h"

namespace ui {
class DBLookupCombo;
class DBText;
}

class TfmCurrency : public CodeTableWindow {
    Q_OBJECT
public:
    explicit TfmCurrency(TdmMasterData& dm, QWidget* owner = nullptr);

    ui::DBLookupCombo* wwDBLCLocalCurrency;   // the company's CurCode
    ui::DBText* DBTextCurName;                // the company's CurName

protected:
    bool formClose(int result) override;
    void retranslate() override;

private:
    void localCurrencyChosen(bool chosen);
    void showLocalCurrency();

    bool setUpRefused_ = false;   // the user may not set one up: leaving is not refused then
};

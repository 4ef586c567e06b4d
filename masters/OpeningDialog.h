// The opening invoices of one customer or vendor (TfmClientOpening, TfmVendorOpening): an editable grid
// wwDBGrid1 over the party's rows of the openings table (the party window filters it to its code), with
// the currency column chosen from the currency file through wwDBLCCurrency, Enter to the next cell, a row
// still being written posted on Exit, and the columns applied again after a language switch. The rows go
// into the openings' change log: the party window saves or discards them with the party. Choosing a
// currency takes its rate and converts the amount as it stands (the data module's rule).
#pragma once

#include "data/dmMData.h"
#include "masters/CodeTableWindow.h"

struct OpeningDialogSetup {
    const char* formName;                 // "fmClientOpening"
    const char* section;                  // "TfmClientOpening"
    TdmMasterData::Party party;
    db::Table* openings;                  // taClientOpening
    db::DataSource* source;               // dsClientOpening
    const char* rateFormat = nullptr;     // the rate column's display format; none: the field's own
};

class OpeningDialog : public CodeTableWindow {
    Q_OBJECT
public:
    OpeningDialog(TdmMasterData& dm, const OpeningDialogSetup& setup, QWidget* owner);
    ~OpeningDialog() override;

private:
    OpeningDialogSetup setup_;
    QString rateFormat_;                  // the rate field's format before this dialog set its own
    int currencyListener_ = 0;
};

// The customer file (fmClient, "Customer File", FID 21000): the customers of client.db with their
// contact and financial information and open items. Opened from the Maintenance menu and by F6 from the
// sales documents, which take the customer it was left on.
#pragma once

#include "masters/PartyWindow.h"

class TfmClient : public PartyWindow {
    Q_OBJECT
public:
    static constexpr double functionNumber = 21000;

    explicit TfmClient(TdmMasterData& dm, QWidget* owner = nullptr);
    ~TfmClient() override;

    ui::DBEdit* DBEditClientCode;
};

extern TfmClient* fmClient;

// The purchase return entry window (fmVR, function 12050): the purchase document window configured for
// VR.db and VRItem.db. It copies only from another purchase return, assigns the period at Add, has no
// language hot keys and no logon as another user, and takes inactive vendors without a word. The data
// module's vendor check reaches it through fmVR while taVR is edited.
#pragma once

#include "purchasing/PurchaseDocumentWindow.h"

class TfmVR : public PurchaseDocumentWindow {
    Q_OBJECT
public:
    static constexpr double functionNumber = 12050;
    explicit TfmVR(QWidget* owner = nullptr);
    ~TfmVR() override;

private:
    static PurchaseDocumentSettings purchaseReturnSettings();
};

extern TfmVR* fmVR;

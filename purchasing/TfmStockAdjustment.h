// The stock adjustment entry window (fmStockAdjustment, function 13000): one adjustment of stock on hand
// per row of stockadj.db, for one stock item, with a reason that says whether stock comes in or goes out
// (shown beside the quantities, which are never typed negative). A configuration of the entry-window
// frame without lines: its Add, Edit, Delete, Cancel and Save with their rights and questions, the
// numbers of the StockTransferNo counter with their uniqueness test ("UsedBy" asked at Save) and
// give-back, the closed year, search and the language hot keys; no general-ledger link, no period, and a
// new adjustment saved begins the next one. The movement of stock on hand and the journal row are the
// data module's, written with the adjustment in one transaction; this window only edits taStockAdjustment.
#pragma once

#include "documents/EntryWindow.h"

#include <functional>

class QLabel;

namespace db {
class Field;
}

namespace ui {
class DBComboBox;
class DBDateEdit;
class DBEdit;
class DBLookupDialogCombo;
class DBMemo;
class DBText;
}  // namespace ui

class TfmStockAdjustment final : public documents::EntryWindow {
    Q_OBJECT
public:
    static constexpr double functionNumber = 13000;

    // `dataModule` is the program's (dmMasterData), which the frame works on.
    explicit TfmStockAdjustment(TdmMasterData& dataModule, QWidget* owner = nullptr);
    ~TfmStockAdjustment() override;

    ui::DBEdit* DBEditJournalNo;
    ui::DBDateEdit* DBEditDate;
    ui::DBEdit* DBEditRefNo;
    ui::DBLookupDialogCombo* wwDBLCDlgStock;
    ui::DBText* DBTextStockName;
    ui::DBComboBox* wwDBCBReason;
    ui::DBEdit* DBEditLargeUnitQty;
    ui::DBEdit* DBEditSmallUnitQty;
    QLabel* LabelDirection;   // beside the quantities: "in" or "out", as the reason gives it
    ui::DBMemo* DBMemoRemark;

    // The save checks: the first that fails shows its message, takes the focus to its field and aborts.
    void ValidateDocument() override;

protected:
    void applyMode(bool editing) override;
    void setNewDocumentDefaults() override;
    void documentSaved(bool added) override;
    void retranslate() override;

private:
    static documents::EntryWindowSettings adjustmentSettings();
    // The item's quantity per large unit decides whether a large quantity may be entered.
    void followItem();
    void showDirection();
    void itemChanged();

    std::function<void(db::Field&)> moduleItemChange_;   // the field's handler before, put back at close
};

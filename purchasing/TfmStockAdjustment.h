// The stock adjustment entry window (fmStockAdjustment, function 13000): one adjustment of stock on hand
// per row of stockadj.db, for one stock item, with a reason that says whether stock comes in or goes out
// (shown beside the quantities, which are never typed negative).
// Add, Edit, Delete, Cancel and Save with their rights and questions, the numbers of the StockTransferNo
// counter with their uniqueness test and give-back, the save checks, search and the language hot keys.
// The movement of stock on hand and the journal row are the data module's, written with the adjustment
// in one transaction; this window only edits taStockAdjustment.
#pragma once

#include "masters/OwnedTables.h"
#include "platform/lang/Key.h"
#include "platform/ui/RecordWindow.h"

#include <QList>
#include <functional>
#include <utility>

class QLabel;
class QPushButton;
class TdmMasterData;

namespace db {
class Field;
}

namespace ui {
class DBComboBox;
class DBDateEdit;
class DBEdit;
class DBLookupDialogCombo;
class DBMemo;
class DBNavigator;
class DBText;
}  // namespace ui

class TfmStockAdjustment final : public ui::RecordWindow {
    Q_OBJECT
public:
    static constexpr double functionNumber = 13000;

    explicit TfmStockAdjustment(TdmMasterData& dm, QWidget* owner = nullptr);
    ~TfmStockAdjustment() override;

    bool isEditing() const override;

    ui::DBEdit* DBEditJournalNo;
    QPushButton* sbSearch;
    ui::DBDateEdit* DBEditDate;
    ui::DBEdit* DBEditRefNo;
    ui::DBLookupDialogCombo* wwDBLCDlgStock;
    ui::DBText* DBTextStockName;
    ui::DBComboBox* wwDBCBReason;
    ui::DBEdit* DBEditLargeUnitQty;
    ui::DBEdit* DBEditSmallUnitQty;
    QLabel* LabelDirection;   // beside the quantities: "in" or "out", as the reason gives it
    ui::DBMemo* DBMemoRemark;
    ui::DBNavigator* DBNavigator1;

    // The save checks: the first that fails shows its message, takes the focus to its field and aborts.
    void ValidateDocument();
    // The adjustment's number made free: the next unused one from it; asked ("UsedBy") when the sender is
    // the Save button, where No aborts.
    void MakeJournalNoUnique(QObject* sender);
    void AdvanceSystemNumbers();
    // Browse state only: the adjustment chosen in the search dialog becomes the current one.
    void searchAdjustment();

protected:
    void addRecord() override;
    void editRecord() override;
    void deleteRecord() override;
    void cancelRecord() override;
    void saveRecord() override;
    void retranslate() override;

private:
    void addFrom(QObject* sender);
    void setMode(bool editing);
    bool journalNoUsed(const QString& number);
    void checkRight(int kind);   // Rights::Kind
    [[noreturn]] void refuse(QWidget* focus, const lang::Key& key);
    // The item's quantity per large unit decides whether a large quantity may be entered.
    void followItem();
    void showDirection();
    void itemChanged();

    TdmMasterData& dm_;
    OwnedTables opened_;
    std::function<void(db::Field&)> moduleItemChange_;   // the field's handler before, put back at close
    QList<std::pair<QLabel*, lang::Key>> labels_;
    bool locked_ = false;   // the stored adjustment's record lock is held
};

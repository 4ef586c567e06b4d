// Cheque printing (fmCheque, "Print Cheque", FID 88000): the date, the payee typed or taken from the
// customers, vendors or staff, the amount with its words, and whether the cheque is payable to bearer,
// previewed or printed on a cheque-sized page. Nothing is stored. Its texts, the "Language" that picks
// the template among them, come from corsal.Lan. On the print-dialog frame (reports/PrintDialogFrame.h),
// without a code range or language hot keys: the layout designer (F8) needs the Edit right on 88000.
#pragma once

#include "masters/OwnedTables.h"
#include "reports/PrintDialogFrame.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace db {
class DataSet;
}
namespace ui {
class CalcEdit;
class DBDateEdit;
class DBLookupCombo;
}

namespace reports {

class TfmCheque final : public PrintDialogFrame {
    Q_OBJECT
public:
    static constexpr double fid = 88000;

    explicit TfmCheque(const ReportContext& context, QWidget* owner = nullptr);
    ~TfmCheque() override;

    ui::DBDateEdit* wwDBDTDate;
    QLineEdit* EditName;
    ui::DBLookupCombo* wwDBLCClientCode;
    ui::DBLookupCombo* wwDBLCVendorCode;
    ui::DBLookupCombo* wwDBLCSoldBy;
    ui::CalcEdit* adEditAmount;
    QLineEdit* EditWordDollars;
    QCheckBox* CBBearer;
    QPushButton* BitBtnClose = nullptr;   // the frame's Cancel, named as the cheque names it

    void wwDBLCClientCodeCloseUp();
    void wwDBLCVendorCodeCloseUp();
    void wwDBLCSoldByCloseUp();
    void adEditAmountExit();

private:
    void FormCreate();
    void buildLayout();
    // The payee from the chosen row of `table`; the other two lists' texts are cleared.
    void takePayee(ui::DBLookupCombo* chosen, db::DataSet& table, const QString& nameField);
    void PrintCheque(QPushButton* button);
    // FormShow: the template (ECheque.RTM or CCheque.RTM, see templateFileName()).
    void showing() override;
    // FormClose: the payee tables this window opened.
    void closing() override { opened_.close(); }
    void run(QPushButton* button) override { PrintCheque(button); }
    void retranslate() override;

    OwnedTables opened_;   // of taClient, taVendor and taStaff, the ones this window opened
    QLabel* dateLabel_;
    QLabel* nameLabel_;
    QLabel* clientLabel_;
    QLabel* vendorLabel_;
    QLabel* staffLabel_;
    QLabel* wordsLabel_;
};

}  // namespace reports

// Cheque printing (fmCheque, "Print Cheque", FID 88000): the date, the payee typed or taken from the
// customers, vendors or staff, the amount with its words, and whether the cheque is payable to bearer,
// previewed or printed on a cheque-sized page. Nothing is stored. Its texts, the "Language" that picks
// the template among them, come from corsal.Lan. The layout designer (F8) needs the Edit right on 88000.
#pragma once

#include "masters/OwnedTables.h"
#include "platform/report/Report.h"
#include "reports/ReportDialogTable.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace db {
class DataSet;
}
namespace ui {
class CalcEdit;
class DBDateEdit;
class DBLookupCombo;
}

namespace reports {

class TfmCheque final : public QDialog {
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
    QPushButton* BitBtnPreview;
    QPushButton* BitBtnPrint;
    QPushButton* BitBtnClose;
    QMenu* PopupMenu1;
    QAction* ModifyVoucherFormat1;

    report::Report ppReport1;

    void FormShow();
    void FormClose();
    void BitBtnPreviewClick();
    void BitBtnPrintClick();
    void wwDBLCClientCodeCloseUp();
    void wwDBLCVendorCodeCloseUp();
    void wwDBLCSoldByCloseUp();
    void adEditAmountExit();
    void ModifyVoucherFormat1Click();
    void ppReport1PreviewFormCreate(QDialog& preview);

    // The template file name of this showing (ECheque.RTM or CCheque.RTM).
    QString templateFileName() const { return templateFileName_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void FormCreate();
    void buildLayout();
    // The payee from the chosen row of `table`; the other two lists' texts are cleared.
    void takePayee(ui::DBLookupCombo* chosen, db::DataSet& table, const QString& nameField);
    void PrintCheque(QPushButton* button);
    QString languageText() const;
    void retranslate();

    ReportContext context_;
    OwnedTables opened_;   // of taClient, taVendor and taStaff, the ones this window opened
    QString templateFileName_;
    bool shown_ = false;
    QLabel* dateLabel_;
    QLabel* nameLabel_;
    QLabel* clientLabel_;
    QLabel* vendorLabel_;
    QLabel* staffLabel_;
    QLabel* wordsLabel_;
};

}  // namespace reports

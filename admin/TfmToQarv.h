// The voucher export window (fmToQarv, "Export Data to Larkspur Accounting System"): the mapping row's
// account codes, three edits per kind of amount, and the day to export. Export writes that day's
// vouchers to <ddmmyyyy>.Txt in the data folder; the codes typed are kept when the window closes.
#pragma once

#include "admin/VoucherExport.h"

#include <QDialog>

#include <array>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace db {
class Database;
}

class TfmToQarv final : public QDialog {
    Q_OBJECT
public:
    // `programFolder` holds Createdb.txt, from which a data folder lacking the export's tables gets them.
    TfmToQarv(db::Database& database, const QString& programFolder, QWidget* owner = nullptr);

    struct AccountEdits {
        QLabel* label;
        QLineEdit* main;
        QLineEdit* dept;
        QLineEdit* sub;
    };
    std::array<AccountEdits, voucher_export::kindCount> accountEdits;
    QGroupBox* GroupBox1;
    QLabel* LabelDate;
    QDateEdit* wwDBDTInvoiceDate;
    QProgressBar* ProgressBar1;
    QPushButton* BitBtnExport;
    QPushButton* BitBtnClose;

    void FormShow();
    void BitBtnExportClick();
    void BitBtnCloseClick();
    void FormClose();
    void taQarvNewRecord();

    voucher_export::Mapping mapping() const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void changeEvent(QEvent* event) override;

private:
    void showMapping(const voucher_export::Mapping& mapping);
    void retranslate();

    db::Database& database_;
    QString programFolder_;
    bool shown_ = false;
};

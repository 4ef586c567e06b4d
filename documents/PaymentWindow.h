// Base of the payment entry windows (customer receipt, vendor payment) on the entry-window frame: the
// header with the partner, cheque number, remark and total payment; the allocation grid with the
// partner's open items and the payment methods; the partner lookup narrowed to partners with a balance
// while a payment is written; the automatic allocation of the total; search and print. A
// PaymentWindowSettings record names one kind's datasets, fields, texts and lookups. The window holds no
// posting rules: the data module's dataset events total the lines and post them.
#pragma once

#include "documents/EntryWindow.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <utility>

class QAction;
class QLabel;
class QPushButton;

namespace ui {
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBLookupDialogCombo;
class DBMemo;
class DBNavigator;
class DBText;
}  // namespace ui

namespace documents {

class LineCodeCell;

struct PaymentWindowTexts {
    lang::Key caption;
    lang::Key labelJnlNo, labelJnlDate, labelPartner, labelChequeNo, labelMemo, labelTotal;
    lang::Key add, edit, del, cancel, save, close, search, print;
    lang::Key gridColumns, partnerColumns, openItemColumns, methodColumns;
    lang::Key inputPartner;   // the message of a payment without its partner
};

struct PaymentWindowSettings {
    EntryWindowSettings entry;
    db::DataSource TdmMasterData::*linesSource = nullptr;      // dsArPayItem: the allocation grid's
    // The partner lookup, its open items and its master window are the entry's party's.
    QString partnerNameField;                                  // ClientName
    QString totalField;                                        // ForTotalCr
    void (TdmMasterData::*sumLines)() = nullptr;               // SumArPayItems
    void (TdmMasterData::*deleteLines)() = nullptr;            // DeleteArPayItems
    bool partnerWindowKey = false;                             // F6 on the lookup opens the party's master window
    QString partnerLookupName, partnerNameName;                // wwDBLCDlgClientCode, DBTextClientName
    QString printCommand;                                      // PrintReceipt1 (F10); none when empty
    std::function<void(QWidget* owner)> print;
    PaymentWindowTexts texts;
};

class PaymentWindow : public EntryWindow {
    Q_OBJECT
public:
    // Grid columns by position, as the column list orders them.
    enum Column { ColInvoiceNo, ColItemTotal, ColPaid, ColPaidBy, ColPay };

    PaymentWindow(PaymentWindowSettings settings, QWidget* owner);
    ~PaymentWindow() override;

    ui::DBEdit* DBEditJnlNo;
    ui::DBDateEdit* DBEditJnlDate;
    ui::DBLookupDialogCombo* partnerLookup;   // wwDBLCDlgClientCode
    ui::DBText* partnerName;                  // DBTextClientName
    ui::DBEdit* DBEditChequeNo;
    ui::DBMemo* DBMemoArJnl;
    ui::DBEdit* DBEditTotalPayment;
    ui::DBGrid* wwDBGrid1;
    QAction* printAction = nullptr;           // PrintReceipt1

    // The partner's open items, newest choice of partner; credit items included.
    void LoadOpenInvoices();
    void ValidateDocument() override;

    // What the controls do while a payment is written.
    void partnerChosen();      // another partner: the lines go and that partner's open items come
    void invoiceChosen();      // an open item chosen on a line: its figures into the line
    void invoiceCodeExit(bool onward);   // an invoice number typed on a line: as if it were chosen
    void paymentEntry();       // entering the Payment column: the open amount proposed
    void totalPaymentExit();   // the total allocated over the open items, or the lines totalled
    void printPayment();       // browse mode only

    db::Query& openItems() const { return dm().*settings().party->openItemList; }
    db::DataSource* openItemsSource() { return &m_openItemsSource; }

protected:
    void applyMode(bool editing) override;
    void setNewDocumentDefaults() override;
    void editRecord() override;
    void cancelRecord() override;
    void retranslate() override;

private:
    QWidget* buildHeader();
    void buildGrid();
    void enterLineColumn(int column);
    void fillLine(const db::DataSet& openItem);   // the chosen open item's figures into the current line

    PaymentWindowSettings m_payment;
    db::DataSource m_openItemsSource;
    LineCodeCell* m_invoiceCell = nullptr;
    QString m_loadedPartner;   // whose open items the list holds
    // The open-item list as the data module had it, put back when the window closes.
    QStringList m_openItemsSql;
    bool m_openItemsWereActive = false;
};

}  // namespace documents

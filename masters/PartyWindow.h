// The customer and vendor files: one master window over a party table, set up once per party from a
// PartyKind. Three pages: contact information (code, names, address, contact, telephone and fax,
// e-mail, bank account, web site, active, create date, currency and class), financial information
// (closing-date rule, payment term and method, for customers also salesman, ship-to and default
// discount, credit limit, the read-only opening and current balances and the party's open items), and
// the remark. While open it is the data module's master window, whose code the opening items take. In
// edit state a double click or Insert on the opening balance opens the party's opening invoices; Save
// writes the party and its openings in one transaction, Cancel discards both, Delete takes the openings
// with the party.
#pragma once

#include "data/DataModulePorts.h"
#include "data/PartySide.h"
#include "masters/MasterWindow.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/money/Scaled.h"

class QTabWidget;

namespace ui {
class DBCheckBox;
class DBComboBox;
class DBDateEdit;
class DBGrid;
class DBLookupCombo;
class DBMemo;
}

struct PartyKind {
    MasterWindowSettings master;          // its table and source are the side's
    const data::PartySide* side;          // the open items and openings; the customer's has salesman,
                                          // ship-to and default discount
    bool customer() const { return side->party == TdmMasterData::Party::Client; }
};

class PartyWindow : public MasterWindow, public MasterWindowPort {
    Q_OBJECT
public:
    PartyWindow(TdmMasterData& dm, PartyKind kind, QWidget* owner);
    ~PartyWindow() override;

    QString codeText() const override;

    QTabWidget* PageControl1;
    QWidget *tsContact, *tsFinancial, *tsRemark;
    ui::DBEdit *DBEditEName, *DBEditCName, *DBEditEAdd1, *DBEditEAdd2, *DBEditEAdd3, *DBEditContact1,
        *DBEditDirectLine, *DBEditTel1, *DBEditFax1, *DBEditEMail, *DBEditBankCode, *DBEditURL;
    ui::DBCheckBox* DBCheckBoxActive;
    ui::DBDateEdit* wwDBDateTimePickerCreateDate;
    ui::DBLookupCombo *wwDBLCCurrency, *wwDBLCClass, *wwDBLCTerms, *wwDBLCPayment;
    ui::DBLookupCombo* wwDBLCSalesman = nullptr;   // customers only
    ui::DBLookupCombo* wwDBLCShipTo = nullptr;     // customers only
    ui::DBComboBox* DBComboBoxPayType;
    ui::DBEdit* DBEditDiscountRate = nullptr;      // customers only
    ui::DBEdit *DBEditCreditLtd, *DBEditOpeningBal, *DBEditCurrentBal;
    ui::DBGrid* wwDBGridInvoice;
    ui::DBMemo* DBMemoMemo;
    db::Query quTransaction;   // the open items of the current party
    db::DataSource dsTransaction;
    db::DataSource dsShipTo;   // the customers a customer's goods may go to

protected:
    void setNewRecordDefaults() override;
    void showFirstPage() override;
    QWidget* nameEdit() const override;
    void recordCancelled() override;
    void retranslate() override;
    void formClosed() override;
    void writeRecord() override;
    void removeRecord() override;
    void recordSaved(bool added) override;

private:
    QWidget* buildContactPage();
    QWidget* buildFinancialPage();
    ui::DBLookupCombo* lookup(QWidget* page, const char* name, const char* field, db::DataSource* list,
                              const char* listField);
    // The opening invoices: the dialog over the party's rows, then the opening balance their sum.
    void editOpenings();
    void codeChanged();
    money::Scaled& savedOpeningBal() const;

    PartyKind kind_;
    QList<ui::DBLookupCombo*> lookups_;
    QString openingsCode_;    // the code a new party's pending openings carry
    int codeListener_ = 0;
};

// The purchase document entry window on the entry-window frame, made once for the vendor invoice and
// the purchase return: header with vendor, currency and terms, the line grid with stock lookup and
// quantity entry at purchase prices, the discounts and deposit, the save checks, the print question, the
// search and the copies from a purchase order or another document of the same kind. Each document is a
// PurchaseDocumentSettings record; the posting is the data module's, the window only edits its header
// and line datasets. Captions and column lists are the vendor invoice window's section of the language
// file, which both documents share, but for the few texts a document names in its settings.
#pragma once

#include "documents/EntryWindow.h"

#include <memory>
#include <utility>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class TDlgShowUnit;

namespace documents {
struct CopySource;
struct DiscountRules;
class LineCodeCell;
}

namespace ui {
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBLookupCombo;
class DBLookupDialogCombo;
class DBMemo;
class DBNavigator;
class LookupEdit;
}  // namespace ui

struct PurchaseDocumentSettings {
    documents::EntryWindowSettings frame;
    db::DataSource TdmMasterData::*lineSource = nullptr;     // the grid's
    db::DataSource TdmMasterData::*searchSource = nullptr;   // the documents another copy is taken from
    QString copyLinesFile;                                   // their lines, read by a window-local table
    void (TdmMasterData::*discount1)() = nullptr;            // the header discounts from their rates
    void (TdmMasterData::*discount2)() = nullptr;
    void (TdmMasterData::*journalDiscount)() = nullptr;      // the rates into the lines' stock-journal rows
    void (TdmMasterData::*lastPrice)() = nullptr;            // the price proposal after a quantity
    lang::Key caption{};                                     // the window's title
    lang::Key otherCopyCaption{};                            // the copy from another document
    bool orderCopy = true;                                   // copies from a purchase order
    bool warnInactiveVendor = true;
};

class PurchaseDocumentWindow : public documents::EntryWindow {
    Q_OBJECT
public:
    PurchaseDocumentWindow(PurchaseDocumentSettings settings, QWidget* owner);
    ~PurchaseDocumentWindow() override;

    // Header, page "Main".
    QTabWidget* PageControl1;
    QWidget* taMain;
    QWidget* tsRemark;
    ui::DBEdit* DBEditInvoiceNo;
    QPushButton* sbSearch;
    ui::DBDateEdit* DBEditInvoiceDate;
    ui::DBLookupDialogCombo* wwDBLCDlgVendorCode;
    ui::DBEdit* DBEditVendorEName;
    ui::DBEdit* DBEditAdd1;
    ui::DBEdit* DBEditAdd2;
    ui::DBEdit* DBEditTel;
    ui::DBEdit* DBEditContact;
    ui::DBLookupCombo* wwDBLCSoldBy;
    ui::DBLookupCombo* wwDBLCTerms;
    ui::DBLookupCombo* wwDBLCMethod;
    ui::DBEdit* DBEditPONo;
    ui::DBEdit* DBEditShipVia;
    ui::DBLookupCombo* wwDBLCCurrency;
    ui::DBEdit* DBEditCurRate;
    ui::DBEdit* DBEditAPNo;
    ui::DBNavigator* DBNavigator1;
    // Page "Remark".
    ui::DBMemo* DBMemo1;
    ui::DBEdit* DBEditJnlText;
    // Lines and totals.
    ui::DBGrid* wwDBGrid1;
    ui::DBEdit* DBEditTotalTax;
    ui::DBEdit* DBEditDiscountRate;
    ui::DBEdit* DBEditDiscountAmount;
    ui::DBEdit* DBEditDiscountRate2;
    ui::DBEdit* DBEditDiscountAmount2;
    ui::DBEdit* DBEditDeposit;
    ui::DBEdit* DBEditBalance;
    TDlgShowUnit* DlgShowUnit;   // the quantity dialog of the lines

    // Popup menu.
    QAction* PrintInvoice1;
    QAction* SearchInvoice1;
    QAction* PurchaseOrder1;
    QAction* OtherVendorInvoice1;
    QAction* ResaveAllVendorInvoice1;
    QAction* SaveVendorInvoice1;
    QAction* LoginasOtherUser1;

    // What the fields and the grid do when they are left or entered while the document is written.
    void vendorChosen();   // a vendor taken from the lookup's list
    void vendorExit();     // leaving the vendor lookup: an inactive vendor is reported
    void stockCodeExit(bool onward);   // a code typed or chosen in a line: onward, on to the quantity
    void quantityEntry();
    void discountRate1Exit();
    void discountAmount1Exit();
    void discountRate2Exit();
    void discountAmount2Exit();

    void copyFromPurchaseOrder();
    void copyFromOtherDocument();
    void printDocument();   // F10: browse mode only

    void ValidateDocument() override;
    void ApplyCurrencyRate() override;
    void focusPartnerLookup() override;
    void focusLineGridColumn(int column) override;

protected:
    // The print dialog of the document.
    virtual void print() = 0;

    void applyMode(bool editing) override;
    void setNewDocumentDefaults() override;
    void focusNumberField() override;
    void focusDateField() override;
    void focusGrid() override;
    void printAfterSave() override;
    QWidget* numberEdit() const override;
    void renumbered() override;
    void retranslate() override;

private:
    void buildMainTab();
    void buildRemarkTab();
    QWidget* buildTotals();
    void buildMenu();
    void bindMasterShortcuts();
    void takeVendorDefaults();
    bool vendorActive(const QString& code) const;   // the due date and the rate follow a vendor taken into the document
    ui::DBEdit* edit(QWidget* parent, const char* objectName, db::DataSource* source, const char* field,
                     bool readOnly = false);
    ui::DBLookupCombo* combo(QWidget* parent, const char* objectName, const char* field, db::DataSource* list,
                             const char* code, const lang::Key& columns);
    void refuseAt(QWidget* control, const lang::Key& key);
    void requireCurrency();
    void refuseUnknownStockCode(const QVariant& code);
    void enterLineColumn(int column);
    void moveToLineColumn(int column);
    void copyFrom(const documents::CopySource& source);
    void call(void (TdmMasterData::*rule)());
    documents::DiscountRules discountRules();

    PurchaseDocumentSettings m_purchase;
    db::DataSource& headerSource() const;
    db::DataSource& lineSource() const;

    // The data module's handlers on the fields this window also watches, put back at close.
    std::function<void(db::Field&, const QVariant&)> m_dataModuleStockCheck, m_dataModuleVendorCheck;
    std::function<void(db::Field&)> m_dataModuleVendorChange;
    bool m_inVendorCheck = false;
    bool m_repriceForVendor = false;   // a vendor being taken brought another rate
    QString m_inactiveVendorShown;   // the vendor choice "NotActive" was shown for: once per choice
    std::unique_ptr<db::Table> m_orders, m_orderLines, m_otherLines;
    std::unique_ptr<db::DataSource> m_orderSource;
    QMenu* m_copyMenu = nullptr;
    QMenu* m_languageMenu = nullptr;
    int m_gridColumn = -1;
    documents::LineCodeCell* m_stockCell = nullptr;
};

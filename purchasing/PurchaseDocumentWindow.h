// The purchase document window, a priced configuration of the lined-document frame made once for the
// vendor invoice and the purchase return: its header with the vendor, currency and terms on two tabs,
// the totals below the lines, the vendor's defaults and the inactive-vendor warning, and the copies from
// a purchase order or another document of the same kind. Each document is a PurchaseDocumentSettings
// record; the posting is the data module's. Captions and column lists are the vendor invoice window's
// section of the language file, which both documents share, but for the few texts a document names in
// its settings.
#pragma once

#include "documents/DocumentCopy.h"
#include "documents/LinedDocumentWindow.h"

class QAction;
class QMenu;
class QTabWidget;

namespace ui {
class DBDateEdit;
class DBEdit;
class DBLookupCombo;
class DBLookupDialogCombo;
class DBMemo;
}  // namespace ui

struct PurchaseDocumentSettings {
    documents::LinedDocumentSettings lined;
    QString copyLinesFile{};        // another document's lines, read by a window-local table
    lang::Key otherCopyCaption{};   // the copy from another document
    bool orderCopy = true;          // copies from a purchase order
    bool warnInactiveVendor = true;
};

class PurchaseDocumentWindow : public documents::LinedDocumentWindow {
    Q_OBJECT
public:
    PurchaseDocumentWindow(PurchaseDocumentSettings settings, QWidget* owner);
    ~PurchaseDocumentWindow() override;

    // Header, page "Main".
    QTabWidget* PageControl1;
    QWidget* taMain;
    QWidget* tsRemark;
    ui::DBEdit* DBEditInvoiceNo;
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
    // Page "Remark".
    ui::DBMemo* DBMemo1;
    ui::DBEdit* DBEditJnlText;
    // Totals.
    ui::DBEdit* DBEditTotalTax;
    ui::DBEdit* DBEditDiscountRate;
    ui::DBEdit* DBEditDiscountAmount;
    ui::DBEdit* DBEditDiscountRate2;
    ui::DBEdit* DBEditDiscountAmount2;
    ui::DBEdit* DBEditDeposit;
    ui::DBEdit* DBEditBalance;

    // Popup menu.
    QAction* PrintInvoice1;
    QAction* SearchInvoice1;
    QAction* PurchaseOrder1 = nullptr;   // with the order copy only
    QAction* OtherVendorInvoice1;
    QAction* ResaveAllVendorInvoice1;
    QAction* SaveVendorInvoice1;
    QAction* LoginasOtherUser1;

    void vendorChosen();   // a vendor taken from the lookup's list
    void vendorExit();     // leaving the vendor lookup: an inactive vendor is reported

    // The copies into a new document; no shortcuts.
    void copyFromPurchaseOrder();
    void copyFromOtherDocument();

    void ApplyCurrencyRate() override;

protected:
    void applyMode(bool editing) override;

private:
    void buildMainTab();
    void buildRemarkTab();
    QWidget* buildTotals();
    void addCopyCommands(QMenu* popup);
    void bindVendorShortcuts();   // F6 into the vendors
    void takeVendorDefaults();    // the due date and the rate follow a vendor taken into the document
    bool vendorActive(const QString& code) const;

    PurchaseDocumentSettings m_purchase;
    // The data module's handlers on the vendor field this window also watches, put back at close.
    std::function<void(db::Field&, const QVariant&)> m_dataModuleVendorCheck;
    std::function<void(db::Field&)> m_dataModuleVendorChange;
    bool m_inVendorCheck = false;
    bool m_repriceForVendor = false;   // a vendor being taken brought another rate
    QString m_inactiveVendorShown;     // the vendor choice "NotActive" was shown for: once per choice
    documents::LocalCopySource m_orders;   // the purchase orders, made at the first copy from one
};

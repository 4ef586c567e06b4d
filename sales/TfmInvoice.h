// The sales document window, a priced configuration of the lined-document frame made once for the sales
// invoice (fmInvoice, function 11000) and the sales return (TfmSR): its header with the customer,
// currency, terms and delivery details on three tabs, the totals below the lines, the customer's
// defaults and the inactive-customer warning, and the copies from a quotation, a sales order or another
// document of the same kind. Each document is a SalesDocumentSettings record; the posting is the data
// module's. Labels and column lists are the invoice window's section of the language file; the texts
// that differ are the record's.
#pragma once

#include "documents/LinedDocumentWindow.h"
#include "documents/DocumentCopy.h"

#include "platform/db/DataSource.h"
#include "platform/db/Table.h"

#include <QList>
#include <memory>
#include <utility>

class QAction;
class QPushButton;
class TDlgShowUnit;
class TfmUnitPrice;
class UnitPricePort;
class QLabel;
class QMenu;
class QTabWidget;
class QWidget;

namespace ui {
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBLookupCombo;
class DBLookupDialogCombo;
class LookupEdit;
class DBMemo;
class DBNavigator;
class DBText;
}  // namespace ui

struct SalesDocumentSettings {
    documents::LinedDocumentSettings lined;
    db::DataSource TdmMasterData::*addressSource = nullptr;   // the customer's address fields EAdd1, EAdd2
    QString otherLinesTable{}, otherLinesFile{};              // another document's lines, read by a window-local table
    QString shipToNameField = QStringLiteral("ShipToName1");
    lang::Key numberLabel{}, otherCopyCaption{};
    bool warnInactiveClient = true;     // "NotActive" on leaving the customer and at Save
    bool takesClientDefaults = false;   // the window copies the customer's defaults on a choice and after F6
    bool copyMenuShown = true;          // the copy shortcuts work either way
    bool quotationLineDiscounts = true; // a quotation's lines bring their marks and discounts
    bool orderTextLines = true;         // an order's text lines are copied with its outstanding lines
    bool otherLineRemark = true;        // another document's lines bring their remark
};

class TfmInvoice : public documents::LinedDocumentWindow {
    Q_OBJECT
public:
    static constexpr double functionNumber = 11000;
    explicit TfmInvoice(QWidget* owner = nullptr);
    ~TfmInvoice() override;

    // Header, tab "Main".
    QTabWidget* PageControl1;
    QWidget* tsMain;
    QWidget* tsDelivery;
    QWidget* tsRemark;
    ui::DBEdit* DBEditInvoiceNo;
    ui::DBDateEdit* DBDateInvoiceDate;
    ui::DBLookupDialogCombo* wwDBLCDlgClientCode;
    ui::DBEdit* DBEditClientEName;
    ui::DBText* DBTextEAdd1;
    ui::DBText* DBTextEAdd2;
    ui::DBEdit* DBEditContact;
    ui::DBText* DBTextTelNo;
    ui::DBLookupCombo* wwDBLCCurCode;
    ui::DBEdit* DBEditCurRate;
    ui::DBEdit* DBEditRefNo;
    ui::DBEdit* DBEditShipVia;
    ui::DBEdit* DBEditARJnlNo;
    ui::DBLookupCombo* wwDBLCSaleman;
    ui::DBLookupCombo* wwDBLCPaymentTerm;
    ui::DBLookupCombo* wwDBLCPaymentMethod;
    // Tab "Delivery Information".
    ui::DBLookupCombo* wwDBLCShipTo;
    ui::DBEdit* DBEditJnlText;
    ui::DBText* DBTextShipToName1;
    ui::DBText* DBTextShipToAdd1;
    ui::DBText* DBTextShipToAdd2;
    ui::DBText* DBTextShipToAdd3;
    ui::DBText* DBTextShipToTel;
    ui::DBText* DBTextShipToContact;
    ui::DBEdit* DBEditPONo;
    ui::DBEdit* DBEditQuotationCode;
    ui::DBEdit* DBEditOrderNo;
    // Tab "Remark".
    ui::DBMemo* DBMemoInvoiceMemo;
    // Totals.
    ui::DBText* DBTextTaxAmount;
    ui::DBEdit* DBEditDiscountRate;
    ui::DBEdit* DBEditDiscountAmount;
    ui::DBEdit* DBEditDiscountRate2;
    ui::DBEdit* DBEditDiscountAmount2;
    ui::DBEdit* DBEditDeposit;
    ui::DBText* DBTextBalance;
    TfmUnitPrice* fmUnitPrice;   // the price-proposal question, the data module's while this window is open

    // Popup menu.
    QAction* PrintInvoice1;
    QAction* SearchInvoice1;
    QAction* Quotation1;
    QAction* SalesOrder1;
    QAction* OtherInvioce1;
    QAction* ResaveallInvocie1;
    QAction* SaveInvoice1;
    QAction* LoginasOtherUser1;

    void clientExit();          // leaving the customer lookup: an inactive customer is reported
    void takeClientDefaults();  // the chosen customer's currency, terms, salesman, ship-to, discount, contact

    // The copies into a new invoice: Ctrl+Q a quotation, Ctrl+O the outstanding lines of a sales order,
    // Ctrl+I another invoice.
    void copyFromQuotation();
    void copyFromSalesOrder();
    void copyFromOtherInvoice();

protected:
    TfmInvoice(SalesDocumentSettings settings, QWidget* owner);

    void applyMode(bool editing) override;
    void validatePartner() override;

    // The sales return's window is told as its differences from these.
    static SalesDocumentSettings invoiceSettings();

private:
    QWidget* buildMainTab();
    QWidget* buildDeliveryTab();
    QWidget* buildTotals();
    void addCopyCommands(QMenu* popup);
    void bindClientShortcuts();   // F6 into the customers

    SalesDocumentSettings m_sales;
    UnitPricePort* m_previousUnitPrice = nullptr;
    // The window-local sources of the copies, made at the first copy from each.
    documents::LocalCopySource m_quotations, m_salesOrders;
};

extern TfmInvoice* fmInvoice;

// The sales document entry window on the entry-window frame, made once for the sales invoice (fmInvoice,
// function 11000) and the sales return (TfmSR): header with customer, currency, terms and delivery
// details, the line grid with stock lookup and quantity entry, the discounts and deposit, the save
// checks, the print question, the search and the copies from a quotation, a sales order or another
// document of the same kind. Each document is a SalesDocumentSettings record; the posting is the data
// module's, the window only edits its header and line datasets. Labels and column lists are the invoice
// window's section of the language file; the texts that differ are the record's.
#pragma once

#include "documents/EntryWindow.h"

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

namespace documents {
struct CopySource;
class LineCodeCell;
struct DiscountRules;
}

namespace reports {
struct ReportContext;
}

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
    documents::EntryWindowSettings frame;
    db::DataSource TdmMasterData::*lineSource = nullptr;      // the grid's
    db::DataSource TdmMasterData::*searchSource = nullptr;    // the documents another copy is taken from
    db::DataSource TdmMasterData::*addressSource = nullptr;   // the customer's address fields EAdd1, EAdd2
    QString otherLinesTable, otherLinesFile;                  // their lines, read by a window-local table
    QString shipToNameField = QStringLiteral("ShipToName1");
    void (TdmMasterData::*sumLines)() = nullptr;              // the header's totals from the lines
    void (TdmMasterData::*discount1)() = nullptr;             // the header discounts from their rates
    void (TdmMasterData::*discount2)() = nullptr;
    void (TdmMasterData::*journalDiscount)() = nullptr;       // the rates into the lines' stock-journal rows
    void (TdmMasterData::*lastPrice)() = nullptr;             // the price proposal after a quantity
    void (*print)(QWidget* owner, const reports::ReportContext& context) = nullptr;   // F10
    // The texts of the window that differ between the documents.
    lang::Key caption{}, numberLabel{}, printCaption{}, searchCaption{}, otherCopyCaption{}, languageCaption{},
        resaveCaption{}, saveCaption{};
    bool warnInactiveClient = true;     // "NotActive" on leaving the customer and at Save
    bool takesClientDefaults = false;   // the window copies the customer's defaults on a choice and after F6
    bool copyMenuShown = true;          // the copy shortcuts work either way
    bool loginCommand = true;           // Ctrl+F1 "Login as Other User"
    bool quotationLineDiscounts = true; // a quotation's lines bring their marks and discounts
    bool orderTextLines = true;         // an order's text lines are copied with its outstanding lines
    bool otherLineRemark = true;        // another document's lines bring their remark
};

class TfmInvoice : public documents::EntryWindow {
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
    ui::DBNavigator* DBNavigator1;
    QPushButton* sbSearch;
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
    // Lines and totals.
    ui::DBGrid* wwDBGrid1;
    ui::DBText* DBTextTaxAmount;
    ui::DBEdit* DBEditDiscountRate;
    ui::DBEdit* DBEditDiscountAmount;
    ui::DBEdit* DBEditDiscountRate2;
    ui::DBEdit* DBEditDiscountAmount2;
    ui::DBEdit* DBEditDeposit;
    ui::DBText* DBTextBalance;
    TDlgShowUnit* DlgShowUnit;   // the quantity dialog of the lines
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

    // What the grid and the fields do when they are left or entered while the invoice is written.
    // Leaving a line's stock code cell with a code typed or chosen: the item taken in; onward, the
    // cursor goes on to the quantity.
    void stockCodeExit(bool onward);
    void quantityEntry();       // entering the quantity column: the quantity dialog
    void discountRate1Exit();
    void discountAmount1Exit();
    void discountRate2Exit();
    void discountAmount2Exit();
    void clientExit();          // leaving the customer lookup: an inactive customer is reported
    void takeClientDefaults();  // the chosen customer's currency, terms, salesman, ship-to, discount, contact

    void ValidateDocument() override;
    void focusPartnerLookup() override;
    void focusLineGridColumn(int column) override;

    // The copies into a new invoice: Ctrl+Q a quotation, Ctrl+O the outstanding lines of a sales order,
    // Ctrl+I another invoice.
    void copyFromQuotation();
    void copyFromSalesOrder();
    void copyFromOtherInvoice();


    // The print command (F10): browse mode only. Opens the invoice print dialog once it is built.
    void printInvoice();

protected:
    TfmInvoice(SalesDocumentSettings settings, QWidget* owner);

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
    UnitPricePort* m_previousUnitPrice = nullptr;
    std::function<void(db::Field&, const QVariant&)> m_dataModuleCodeCheck;   // put back at close
    // Without the bar-code reader, a typed stock code must be in the stock file: the line keeps its code.
    void refuseUnknownStockCode(const QVariant& code);
    static SalesDocumentSettings invoiceSettings();
    documents::DiscountRules discountRules();
    void call(void (TdmMasterData::*rule)());
    db::DataSource& headerSource() const;
    db::DataSource& lineSource() const;
    SalesDocumentSettings m_sales;
    QWidget* buildMainTab();
    QWidget* buildDeliveryTab();
    QWidget* buildTotals();
    void buildMenu();
    void refuseAt(QWidget* control, const lang::Key& key, bool warning = false);
    void enterLineColumn(int column);
    void moveToLineColumn(int column);   // entering the quantity column asks for the quantity
    void bindMasterShortcuts();          // F6 into the master files
    void copyFrom(const documents::CopySource& source);
    void requireCurrency();   // "InputCur" and an abort without a currency and rate

    // A window-local source of copies on dsOndrel: its documents, with the customer's name looked up and
    // the balance computed, and their lines as a detail; made at the first copy from it.
    struct LocalCopySource {
        std::unique_ptr<db::Table> documents, lines;
        std::unique_ptr<db::DataSource> source;
    };
    void makeLocalSource(LocalCopySource& source, const QString& documents, const QString& file, const QString& key,
                         const QString& lines, const QString& linesFile);

    LocalCopySource m_quotations, m_salesOrders;
    std::unique_ptr<db::Table> m_otherInvoiceLines;   // the lines of the data module's search twin
    QMenu* m_copyMenu = nullptr;
    QMenu* m_languageMenu = nullptr;
    int m_gridColumn = -1;
    documents::LineCodeCell* m_stockCell = nullptr;
};

extern TfmInvoice* fmInvoice;

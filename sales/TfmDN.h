// The delivery note entry window (fmDN, function 14100) on the entry-window frame: a header with the
// customer, the ship-to block, the driver and references, and lines of stock codes and quantities. A
// note carries no prices, currency, period or journal number; the data module keeps its totals and
// posts nothing else. Beside the frame's commands: the copy of an invoice into the note, read through
// window-local tables so that the data module's invoice tables are never touched, and the ship-to fill.
#pragma once

#include "documents/EntryWindow.h"

#include "platform/db/DataSource.h"
#include "platform/db/Table.h"

#include <memory>

class QAction;
class QMenu;
class QPushButton;
class QTabWidget;
class QWidget;

namespace ui {
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBLookupCombo;
class DBLookupDialogCombo;
class DBMemo;
class DBNavigator;
class DBText;
}  // namespace ui

namespace documents {
class LineCodeCell;
}

class TfmDN : public documents::EntryWindow {
    Q_OBJECT
public:
    static constexpr double functionNumber = 14100;
    explicit TfmDN(QWidget* owner = nullptr);
    ~TfmDN() override;

    // Tab "Main".
    QTabWidget* PageControl1;
    QWidget* tsMain;
    QWidget* tsRemark;
    ui::DBEdit* DBEditDNNo;
    ui::DBDateEdit* DBDateDNDate;
    ui::DBLookupDialogCombo* wwDBLCDlgClientCode;
    ui::DBText* DBTextClientName;
    ui::DBEdit* DBEditInvoiceNo;
    ui::DBLookupCombo* wwDBLCShipTo;
    ui::DBEdit* DBEditShipToName;
    ui::DBEdit* DBEditShipAdd1;
    ui::DBEdit* DBEditShipAdd2;
    ui::DBEdit* DBEditShipAdd3;
    ui::DBEdit* DBEditShipTel;
    ui::DBEdit* DBEditShipFax;
    ui::DBEdit* DBEditContact;
    ui::DBNavigator* DBNavigator1;
    QPushButton* sbSearch;
    // Tab "Remark".
    ui::DBEdit* DBEditRefNo;
    ui::DBEdit* DBEditPoNo;
    ui::DBLookupCombo* wwDBLCDriver;
    ui::DBEdit* DBEditShipVia;
    ui::DBMemo* DBMemoDNMemo;
    // Lines and total.
    ui::DBGrid* wwDBGrid1;
    ui::DBText* DBTextTotalQty;

    // Popup menu.
    QAction* PrintDeliveryNote1;
    QAction* SearchDeliveryNote1;
    QAction* CopyfromInvoice1;
    QAction* ResaveallInvocie1;
    QAction* SaveDeliveryNote1;
    QAction* LoginasOtherUser1;

    void ValidateDocument() override;
    void focusPartnerLookup() override;
    void focusLineGridColumn(int column) override;

    void clientChosen();     // the customer lookup closed on a new choice: its ship-to address
    void shipToChosen();     // the ship-to lookup closed on a new choice
    // Leaving a line's stock code cell with a code typed or chosen: the item taken in; onward, the
    // cursor goes on to the description (to the quantity for a code chosen from the list).
    void stockCodeExit(bool onward);
    void copyFromInvoice();  // F3, while the note is added or edited
    void printDeliveryNote();  // F10, browse mode only

protected:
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
    static documents::EntryWindowSettings dnSettings();
    QWidget* buildMainTab();
    QWidget* buildRemarkTab();
    void buildMenu();
    void bindMasterShortcuts();
    void refuseAt(QWidget* control, const lang::Key& key);
    void moveToLineColumn(int column);
    // The ship-to block from the customer row `code`, when there is one; the ship-to table back in code order.
    void fillShipTo(const QString& code);
    // Positions the stock table on the item a typed code names: its code, or with the reader on its bar code.
    bool findItem(const QString& code) const;
    void checkStockCode(const QVariant& code) const;

    db::DataSource m_dsCShipTo;
    // The invoices a note is copied from, window-local: the customer's name looked up, the balance
    // computed, their lines a detail. Made at the first copy, closed whenever a copy ends.
    std::unique_ptr<db::Table> m_invoices;
    std::unique_ptr<db::DataSource> m_dsInvoices;
    std::unique_ptr<db::Table> m_invoiceLines;   // goes first: its master is m_dsInvoices
    std::function<void(db::Field&, const QVariant&)> m_dataModuleCodeCheck;   // put back at close
    QMenu* m_languageMenu = nullptr;
    documents::LineCodeCell* m_stockCell = nullptr;
    bool m_stockChosen = false;  // the code came from the stock lookup's list
    bool m_copying = false;      // copied codes come from a saved invoice: not checked again
};

extern TfmDN* fmDN;

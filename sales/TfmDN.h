// The delivery note entry window (fmDN, function 14100), an unpriced configuration of the lined-document
// frame: a header with the customer, the ship-to block, the driver and references, and lines of stock
// codes (or, with the reader on, bar codes) and quantities. A
// note carries no prices, currency, period or journal number; the data module keeps its totals and
// posts nothing else. Beside the frame's commands: the copy of an invoice into the note, read through
// window-local tables so that the data module's invoice tables are never touched, and the ship-to fill.
#pragma once

#include "documents/DocumentCopy.h"
#include "documents/LinedDocumentWindow.h"

#include "platform/db/DataSource.h"
#include "platform/db/Table.h"

#include <memory>

class QAction;
class QMenu;
class QTabWidget;
class QWidget;

namespace ui {
class DBDateEdit;
class DBEdit;
class DBLookupCombo;
class DBLookupDialogCombo;
class DBMemo;
class DBText;
}  // namespace ui

class TfmDN : public documents::LinedDocumentWindow {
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
    // Tab "Remark".
    ui::DBEdit* DBEditRefNo;
    ui::DBEdit* DBEditPoNo;
    ui::DBLookupCombo* wwDBLCDriver;
    ui::DBEdit* DBEditShipVia;
    ui::DBMemo* DBMemoDNMemo;
    // Total.
    ui::DBText* DBTextTotalQty;

    // Popup menu.
    QAction* PrintDeliveryNote1;
    QAction* SearchDeliveryNote1;
    QAction* CopyfromInvoice1;
    QAction* ResaveallInvocie1;
    QAction* SaveDeliveryNote1;
    QAction* LoginasOtherUser1;

    void clientChosen();     // the customer lookup closed on a new choice: its ship-to address
    void shipToChosen();     // the ship-to lookup closed on a new choice
    void copyFromInvoice();  // F3, while the note is added or edited

private:
    static documents::LinedDocumentSettings dnSettings();
    QWidget* buildMainTab();
    QWidget* buildRemarkTab();
    void bindClientShortcuts();   // F6 into the customers
    // The ship-to block from the customer row `code`, when there is one; the ship-to table back in code order.
    void fillShipTo(const QString& code);

    db::DataSource m_dsCShipTo;
    // The invoices a note is copied from, window-local. Made at the first copy, closed whenever a copy ends.
    documents::LocalCopySource m_invoices;
};

extern TfmDN* fmDN;

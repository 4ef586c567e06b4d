/*
 * Defines the delivery-note entry window on top of LinedDocumentWindow. dnSettings describes the
 * document: its tables, numbering, line behaviour, commands and print action. The constructor
 * builds a main tab and a remark tab, a total-quantity row under the lines, a menu with Copy from
 * Invoice on F3, and client shortcuts. Choosing a client or a ship-to code fills the note's
 * ship-to name, address, contact, phone and fax from taCShipTo. copyFromInvoice copies a chosen
 * invoice's header fields and lines into the note being edited.
 */
#include "sales/TfmDN.h"

#include "platform/lang/Translator.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/DBLookupDialogCombo.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DBText.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/MessageService.h"
#include "sales/DocumentPrinting.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

// Points at the open delivery-note window. The constructor sets it, and the destructor clears it
// only while it still points at that window.
TfmDN* fmDN = nullptr;

namespace {

using M = TdmMasterData;

}  // namespace

documents::LinedDocumentSettings TfmDN::dnSettings()
{
    documents::LinedDocumentSettings l;
    documents::EntryWindowSettings& s = l.entry;
    s.fid = functionNumber;
    s.document = M::Document::DN;
    s.search = &M::taDNSearch;
    // New note numbers come from the DNNo counter. DN0001 is the fallback number.
    s.numberCounter = QStringLiteral("DNNo");
    s.numberFallback = QStringLiteral("DN0001");
    s.dateField = QStringLiteral("DNDate");
    s.searchDialog = QStringLiteral("wwLDlgInvoice");
    s.searchColumns = LANG_KEY_IN("TfmDN", "wwLDlgInvoice.Columns");
    // Data-module tables the window works with.
    s.tables = {&M::taStock, &M::taClient, &M::taCShipTo, &M::taDN,    &M::taDNSearch,
                &M::taDNItem, &M::taCompany, &M::taSystemNo, &M::taStaff};
    s.inputPartner = LANG_KEY("InputClient");
    s.caption = LANG_KEY_IN("TfmDN", "Caption");
    s.section = "TfmDN";
    s.print = &sales::PrintDeliveryNote;
    l.lineSource = &M::dsDNItem;
    // A typed code is read by the window, which knows bar codes; a code typed goes on to the description,
    // one chosen from the list to the quantity.
    l.stockCodes = documents::StockCodeReading::CodeOrBarCode;
    l.columnAfterCode = documents::ColName;
    l.choiceToQuantity = true;
    l.sumLines = &M::SumDNItems;
    // Resave all keeps the key the other entry windows have; notes are never re-saved.
    l.commands = {.print = {"PrintDeliveryNote1", LANG_KEY_IN("TfmDN", "PrintDeliveryNote1.Caption")},
                  .search = {"SearchDeliveryNote1", LANG_KEY_IN("TfmDN", "SearchDeliveryNote1.Caption")},
                  .resave = {"ResaveallInvocie1", LANG_KEY_IN("TfmDN", "ResaveallInvocie1.Caption")},
                  .save = {"SaveDeliveryNote1", LANG_KEY_IN("TfmDN", "SaveDeliveryNote1.Caption")},
                  .login = {"LoginasOtherUser1", LANG_KEY_IN("TfmDN", "LoginasOtherUser1.Caption")},
                  .languages = LANG_KEY_IN("TfmDN", "Lanauge1.Caption")};
    return l;
}

// m_dsCShipTo is this window's own source over taCShipTo, and the ship-to combo lists from it.
TfmDN::TfmDN(QWidget* owner) : LinedDocumentWindow(dnSettings(), owner), m_dsCShipTo(&dm().taCShipTo)
{
    setObjectName(QStringLiteral("fmDN"));
    fmDN = this;

    // Each tab is captioned through texts(), so retranslate can relabel it later.
    PageControl1 = new QTabWidget(body());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tsMain = buildMainTab();
    tsRemark = buildRemarkTab();
    for (QWidget* page : {tsMain, tsRemark}) {
        PageControl1->addTab(page, QString());
        texts().captionTab(PageControl1, page);
    }

    // placeLines puts the lines under the tabs and returns the layout, and the total-quantity row
    // is appended below it.
    QVBoxLayout* layout =
        placeLines(PageControl1, {.number = DBEditDNNo, .date = DBDateDNDate, .partner = wwDBLCDlgClientCode});
    DBTextTotalQty = new ui::DBText(body());
    DBTextTotalQty->setObjectName(QStringLiteral("DBTextTotalQty"));
    // Shows the header's TotalQty, right-aligned like the printed total.
    DBTextTotalQty->bind(&headerSource(), QStringLiteral("TotalQty"));
    DBTextTotalQty->setMinimumWidth(90);
    DBTextTotalQty->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* totals = new QHBoxLayout;
    totals->addStretch();
    totals->addWidget(caption("LabelTotalQty", LANG_KEY_IN("TfmDN", "LabelTotalQty.Caption")));
    totals->addWidget(DBTextTotalQty);
    layout->addLayout(totals);

    // buildMenu adds the window's standard commands plus the extra Copy from Invoice command on
    // F3, and returns the standard ones for the fields below.
    const Commands commands = buildMenu([this](QMenu* popup) {
        CopyfromInvoice1 = command(popup, {"CopyfromInvoice1", LANG_KEY_IN("TfmDN", "CopyfromInvoice1.Caption")},
                                   QKeySequence(Qt::Key_F3), [this] { copyFromInvoice(); });
    });
    PrintDeliveryNote1 = commands.print;
    SearchDeliveryNote1 = commands.search;
    ResaveallInvocie1 = commands.resave;
    SaveDeliveryNote1 = commands.save;
    LoginasOtherUser1 = commands.login;
    bindClientShortcuts();
    // Runs after every control exists so that all captions are set, and the window then opens in
    // browse mode with a minimum size of 860 x 600.
    retranslate();
    SetBrowseMode();
    resize(sizeHint().expandedTo(QSize(860, 600)));
}

TfmDN::~TfmDN()
{
    // The ship-to source is this window's and goes before its controls do.
    wwDBLCShipTo->setLookup(nullptr, QString(), {});
    if (fmDN == this)
        fmDN = nullptr;
}

// Both the client combo and the ship-to name get a shortcut to the TfmClient master window. Its
// callback copies the current client's ClientCode, and its Contact1 as the Contact, into the note.
void TfmDN::bindClientShortcuts()
{
    TdmMasterData& m = dm();
    for (QWidget* control : {static_cast<QWidget*>(wwDBLCDlgClientCode), static_cast<QWidget*>(DBEditShipToName)})
        addMasterShortcut(control, QStringLiteral("TfmClient"), [this, &m] {
            header().field(u"ClientCode").setValue(m.taClient.field(u"ClientCode").value());
            header().field(u"Contact").setValue(m.taClient.field(u"Contact1").value());
        });
}

QWidget* TfmDN::buildMainTab()
{
    TdmMasterData& m = dm();
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsMain"));
    DBEditDNNo = edit(page, "DBEditDNNo", "DNNo");
    DBDateDNDate = dateEdit(page, "DBDateDNDate", "DNDate");
    wwDBLCDlgClientCode = dialogCombo(page, "wwDBLCDlgClientCode", "ClientCode", &m.dsClient, "ClientCode",
                                      LANG_KEY_IN("TfmDN", "wwDBLCDlgClientCode.Columns"));
    DBTextClientName = text(page, "DBTextClientName", "ClientName");
    DBTextClientName->setMinimumWidth(160);
    DBEditInvoiceNo = edit(page, "DBEditInvoiceNo", "InvoiceNo");
    // Lists ship-to codes from the window's own source keyed by ClientCode, reusing the client
    // combo's columns.
    wwDBLCShipTo = combo(page, "wwDBLCShipTo", "ShipTo", &m_dsCShipTo, "ClientCode",
                         LANG_KEY_IN("TfmDN", "wwDBLCDlgClientCode.Columns"));
    DBEditShipToName = edit(page, "DBEditShipToName", "ShipToName");
    DBEditShipAdd1 = edit(page, "DBEditShipAdd1", "ShipAdd1");
    DBEditShipAdd2 = edit(page, "DBEditShipAdd2", "ShipAdd2");
    DBEditShipAdd3 = edit(page, "DBEditShipAdd3", "ShipAdd3");
    DBEditShipTel = edit(page, "DBEditShipTel", "ShipTel");
    DBEditShipFax = edit(page, "DBEditShipFax", "ShipFax");
    DBEditContact = edit(page, "DBEditContact", "Contact");
    QHBoxLayout* navigation = makeBrowseControls(page);

    auto* grid = new QGridLayout(page);
    // addColumn returns the first row below the column, where the browse controls go, spanning two
    // columns.
    const int below = ui::FormBuilder::addColumn(grid, 0, {
        {caption("LabelDNNo", LANG_KEY_IN("TfmDN", "LabelDNNo.Caption")), DBEditDNNo},
        {caption("LabelClientCode", LANG_KEY_IN("TfmDN", "LabelClientCode.Caption")), wwDBLCDlgClientCode},
        {caption("LabelClientName", LANG_KEY_IN("TfmDN", "LabelClientName.Caption")), DBTextClientName},
        {caption("LabelInvoiceNo", LANG_KEY_IN("TfmDN", "LabelInvoiceNo.Caption")), DBEditInvoiceNo},
        {caption("LabelDNDate", LANG_KEY_IN("TfmDN", "LabelDNDate.Caption")), DBDateDNDate},
    });
    grid->addLayout(navigation, below, 0, 1, 2);
    ui::FormBuilder::addColumn(grid, 2, {
        {caption("LabelShipTo", LANG_KEY_IN("TfmDN", "LabelShipTo.Caption")), wwDBLCShipTo},
        {caption("LabelShipToName", LANG_KEY_IN("TfmDN", "LabelShipToName.Caption")), DBEditShipToName},
        {caption("LabelShipAdd", LANG_KEY_IN("TfmDN", "LabelShipAdd.Caption")), DBEditShipAdd1},
        {nullptr, DBEditShipAdd2},
        {nullptr, DBEditShipAdd3},
        {caption("LabelShipTel", LANG_KEY_IN("TfmDN", "LabelShipTel.Caption")), DBEditShipTel},
        {caption("LabelShipFax", LANG_KEY_IN("TfmDN", "LabelShipFax.Caption")), DBEditShipFax},
        {caption("LabelContact", LANG_KEY_IN("TfmDN", "LabelContact.Caption")), DBEditContact},
    });
    // The wider stretch goes to the ship-to column.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);

    // Acts only when a value was actually chosen, and runs the handler through ui::guarded.
    connect(wwDBLCDlgClientCode, &ui::LookupEdit::closeUp, this, [this](bool chosen) {
        ui::guarded(this, [&] {
            if (chosen)
                clientChosen();
        });
    });
    connect(wwDBLCShipTo, &ui::LookupEdit::closeUp, this, [this](bool chosen) {
        ui::guarded(this, [&] {
            if (chosen)
                shipToChosen();
        });
    });
    return page;
}

QWidget* TfmDN::buildRemarkTab()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsRemark"));
    DBEditRefNo = edit(page, "DBEditRefNo", "RefNo");
    DBEditPoNo = edit(page, "DBEditPoNo", "PoNo");
    // Driver codes are chosen from the data module's staff by StaffCode.
    wwDBLCDriver = combo(page, "wwDBLCDriver", "Driver", &dm().dsStaff, "StaffCode", LANG_KEY_IN("TfmDN", "wwDBLCDriver.Columns"));
    DBEditShipVia = edit(page, "DBEditShipVia", "ShipVia");
    DBMemoDNMemo = new ui::DBMemo(page);
    DBMemoDNMemo->setObjectName(QStringLiteral("DBMemoDNMemo"));
    DBMemoDNMemo->bind(&headerSource(), QStringLiteral("DNMemo"));

    auto* grid = new QGridLayout(page);
    const std::pair<QLabel*, QWidget*> rows[] = {
        {caption("LabelRefNo", LANG_KEY_IN("TfmDN", "LabelRefNo.Caption")), DBEditRefNo},
        {caption("LabelPoNo", LANG_KEY_IN("TfmDN", "LabelPoNo.Caption")), DBEditPoNo},
        {caption("LabelDriver", LANG_KEY_IN("TfmDN", "LabelDriver.Caption")), wwDBLCDriver},
        {caption("LabelShipVia", LANG_KEY_IN("TfmDN", "LabelShipVia.Caption")), DBEditShipVia},
        {caption("LabelDNMemo", LANG_KEY_IN("TfmDN", "LabelDNMemo.Caption")), DBMemoDNMemo},
    };
    int row = 0;
    for (auto [label, control] : rows) {
        grid->addWidget(label, row, 0, Qt::AlignTop);
        grid->addWidget(control, row++, 1);
    }
    grid->setColumnStretch(1, 1);
    // The last row, the memo, takes the spare height.
    grid->setRowStretch(row - 1, 1);
    return page;
}

// --- ship-to ---

void TfmDN::fillShipTo(const QString& code)
{
    db::Table& shipTo = dm().taCShipTo;
    // Restores the ClientCode index however the function leaves, including an early return.
    const auto codeOrder = qScopeGuard([&shipTo] { shipTo.setIndexFields(QStringLiteral("ClientCode")); });
    // An empty code or a code with no ship-to record leaves the note's fields as they are.
    if (code.isEmpty() || !shipTo.locate(QStringLiteral("ClientCode"), {code}))
        return;
    db::Table& h = header();
    // Each pair is a note field and the taCShipTo field it is copied from.
    const std::pair<const char16_t*, const char16_t*> fields[] = {
        {u"ShipToName", u"EName"}, {u"ShipAdd1", u"EAdd1"}, {u"ShipAdd2", u"EAdd2"}, {u"ShipAdd3", u"EAdd3"},
        {u"Contact", u"Contact1"}, {u"ShipTel", u"Tel1"},   {u"ShipFax", u"Fax1"},
    };
    for (const auto& [to, from] : fields)
        h.field(to).setValue(shipTo.field(from).value());
}

void TfmDN::clientChosen()
{
    // Outside edit mode a choice changes nothing in the note.
    if (!header().isEditing())
        return;
    db::Table& clients = dm().taClient;
    const auto codeOrder = qScopeGuard([&clients] { clients.setIndexFields(QStringLiteral("ClientCode")); });
    // Reads the ShipTo of the record taClient is on. For example, if that client's ShipTo is C002,
    // the note's ShipTo becomes C002 and its address comes from C002's ship-to record.
    const QString shipTo = clients.field(u"ShipTo").asString();
    header().field(u"ShipTo").setString(shipTo);
    fillShipTo(shipTo);
}

void TfmDN::shipToChosen()
{
    // Fills from the code now in the note's ShipTo, only while editing.
    if (header().isEditing())
        fillShipTo(header().field(u"ShipTo").asString());
}

// --- copy from an invoice ---

void TfmDN::copyFromInvoice()
{
    // Refuses outside edit mode and shows the NotInEdit message.
    if (!isEditing()) {
        ui::messages().error(LANG_KEY("NotInEdit"));
        abort();
    }
    // Makes the invoice and invoice-line tables used for this copy, with the lines keyed on
    // InvoiceNo;ItemNo.
    m_invoices.make(dm(), QStringLiteral("taInvoice"), QStringLiteral("INVOICE.DB"), QStringLiteral("InvoiceNo"),
                    QStringLiteral("taInvItem"), QStringLiteral("INVITEM.DB"), QStringLiteral("InvoiceNo;ItemNo"));
    // The invoices are read for this copy only, and closed however it ends.
    const auto close = qScopeGuard([this] {
        m_invoices.lines->close();
        m_invoices.documents->close();
    });
    // Invoices are opened before their lines, the reverse of the closing guard.
    m_invoices.documents->open();
    m_invoices.lines->open();

    ui::LookupDialog dialog(m_invoices.source.get(), ui::parseColumnList(lang::text(LANG_KEY_IN("TfmDN", "wwLpDlgInv.Columns"))),
                            this);
    dialog.setObjectName(QStringLiteral("wwLpDlgInv"));
    dialog.setPointSize(10);
    // Cancelling the lookup, or declining the confirmation below, leaves the note untouched.
    if (!dialog.execute())
        return;
    const db::Table& invoice = *m_invoices.documents;
    const QString number = invoice.field(u"InvoiceNo").asString();
    if (!ui::messages().ask(ui::MessageKind::Information, LANG_KEY("CopyInvoice"), number))
        return;

    db::Table& h = header();
    h.field(u"ClientCode").setValue(invoice.field(u"ClientCode").value());
    // An invoice without a ShipTo falls back to its own ClientCode, so an invoice for client C001
    // with an empty ShipTo fills the address from C001's ship-to record.
    QString shipTo = invoice.field(u"ShipTo").asString();
    if (shipTo.isEmpty())
        shipTo = invoice.field(u"ClientCode").asString();
    h.field(u"ShipTo").setString(shipTo);
    fillShipTo(shipTo);
    h.field(u"RefNo").setValue(invoice.field(u"RefNo").value());
    // The invoice's PONo field maps to the note's PoNo, and its InvoiceMemo to DNMemo.
    h.field(u"PoNo").setValue(invoice.field(u"PONo").value());
    h.field(u"InvoiceNo").setString(number);
    h.field(u"ShipVia").setValue(invoice.field(u"ShipVia").value());
    h.field(u"DNMemo").setValue(invoice.field(u"InvoiceMemo").value());

    db::Table& line = lines();
    db::Table& from = *m_invoices.lines;
    // Set while lines are being copied. The guard clears it on every exit, including a throw.
    copyingLines = true;
    const auto copied = qScopeGuard([this] { copyingLines = false; });
    try {
        // Appends one note line for each row of the invoice-line table.
        for (from.first(); !from.eof(); from.next()) {
            line.append();
            // The invoice line's Marks go into ItemRemark. InvoiceNo and InvItemNo record which
            // invoice line each note line came from.
            line.field(u"ItemRemark").setValue(from.field(u"Marks").value());
            for (const char16_t* name : {u"InventoryCode", u"InventoryName", u"LargeQty", u"SmallQty", u"SmallUnit",
                                         u"LargeUnit", u"Qty"})
                line.field(name).setValue(from.field(name).value());
            line.field(u"InvoiceNo").setString(number);
            line.field(u"InvItemNo").setValue(from.field(u"ItemNo").value());
            line.post();
        }
    } catch (...) {
        // The lines posted so far stay in the note; the one that failed is not left half copied.
        if (line.isEditing())
            line.cancel();
        // The failure is passed on after the half-filled line has been cancelled.
        throw;
    }
}

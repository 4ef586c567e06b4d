/*
 * Builds a purchase entry window on top of the lined document window: a main tab of header fields,
 * a remark tab, the lines and a totals panel. The constructor wraps the data module's own validate
 * and change handlers of the header's VendorCode. An inactive vendor is then remembered, and the
 * lines are repriced once the new code is stored; the destructor puts the original handlers back.
 * Choosing or leaving the vendor lookup copies the vendor's defaults and may warn once about an
 * inactive vendor. Two copy commands fill the document from a purchase order, taking only
 * quantities still outstanding, or from another document.
 */
#include "purchasing/PurchaseDocumentWindow.h"

#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/DBLookupDialogCombo.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

using ui::onExit;

namespace {

using M = TdmMasterData;

// All of this window's own keys are in the TfmVendorInvoice section.
#define PURCHASE_KEY(name) LANG_KEY_IN("TfmVendorInvoice", name)

// What an order line still has to receive: the data module's view of the order line counts what the
// lines of this document, not yet saved, received already, so an order copied twice is not taken twice.
double outstanding(const db::DataSet& orderLine)
{
    // Looks the line up by order and item number in the data module's order-item table. A null
    // result falls back to the received quantity stored on the order line itself.
    const QVariant received = dmMasterData->taPOItem.lookup(
        QStringLiteral("OrderNo;ItemNo"), {orderLine.field(u"OrderNo").value(), orderLine.field(u"ItemNo").value()},
        QStringLiteral("ShipedQty"));
    // For example, Qty 10 with 4 received gives 6 outstanding.
    return orderLine.field(u"Qty").asFloat() -
           (received.isNull() ? orderLine.field(u"ShipedQty").asFloat() : received.toDouble());
}

// The outstanding quantity of an order line split into the units it was priced in; only whole large
// units are priced per large unit.
void fillOrderQuantities(db::DataSet& line, const db::DataSet& order)
{
    const double remaining = outstanding(order);
    const double perLarge = order.field(u"QtyPerLargeUnit").asFloat();
    double large = 0, small = remaining, unitQty = 0;
    // A line whose unit quantity equals its quantity is priced per unit. UnitQty takes all of it,
    // LargeQty stays 0, and SmallQty also holds the whole remainder.
    if (order.field(u"UnitQty").asFloat() == order.field(u"Qty").asFloat()) {
        unitQty = remaining;
    } else if (perLarge > 0 && perLarge != 1 && std::trunc(remaining / perLarge) > 0) {
        large = std::trunc(remaining / perLarge);
        small = std::trunc(remaining - perLarge * large);
        unitQty = large;
    }
    // Qty is the whole outstanding quantity, whichever split was chosen.
    line.field(u"Qty").setFloat(remaining);
    line.field(u"UnitQty").setFloat(unitQty);
    line.field(u"LargeQty").setFloat(large);
    line.field(u"SmallQty").setFloat(small);
}

}  // namespace

PurchaseDocumentWindow::PurchaseDocumentWindow(PurchaseDocumentSettings settings, QWidget* owner)
    : LinedDocumentWindow(settings.lined, owner), m_purchase(std::move(settings))
{
    PageControl1 = new QTabWidget(body());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    buildMainTab();
    buildRemarkTab();
    for (QWidget* page : {taMain, tsRemark}) {
        // The tab text starts empty; captionTab fills it at once and again at every retranslate.
        PageControl1->addTab(page, QString());
        texts().captionTab(PageControl1, page);
    }
    // The totals panel goes into what placeLines gives back, after the lines.
    placeLines(PageControl1, {.number = DBEditInvoiceNo, .date = DBEditInvoiceDate, .partner = wwDBLCDlgVendorCode})
        ->addWidget(buildTotals());
    setPricingControls({.currency = wwDBLCCurrency,
                        .rate = DBEditCurRate,
                        .salesman = wwDBLCSoldBy,
                        .terms = wwDBLCTerms,
                        .method = wwDBLCMethod,
                        .discountRate1 = DBEditDiscountRate,
                        .discountAmount1 = DBEditDiscountAmount,
                        .discountRate2 = DBEditDiscountRate2,
                        .discountAmount2 = DBEditDiscountAmount2});

    // The data module reports an inactive vendor as it is chosen; leaving the lookup then says it no more.
    db::Field& vendorCode = header().field(u"VendorCode");
    // The data module's handlers are kept and chained, and the destructor puts them back.
    m_dataModuleVendorCheck = vendorCode.onValidate;
    vendorCode.onValidate = [this](db::Field& field, const QVariant& code) {
        // Cleared first, so a fresh choice of the same code can be marked again.
        m_inactiveVendorShown.clear();
        if (m_dataModuleVendorCheck) {
            // m_inVendorCheck is true only for this call and is reset on any exit, including an
            // exception; ApplyCurrencyRate reads it.
            const QScopedValueRollback checking(m_inVendorCheck, true);
            m_dataModuleVendorCheck(field, code);
        }
        const QString chosen = code.toString().trimmed();
        // Marked only while warnings are on, and an empty code is never marked.
        if (m_purchase.warnInactiveVendor && !chosen.isEmpty() && !vendorActive(chosen))
            m_inactiveVendorShown = chosen;
    };
    // The lines are priced again at the new vendor's rate once the document stands on that vendor, so
    // what their posts write names it.
    m_dataModuleVendorChange = vendorCode.onChange;
    vendorCode.onChange = [this](db::Field& field) {
        if (m_dataModuleVendorChange)
            m_dataModuleVendorChange(field);
        // std::exchange reads and clears the flag in one step, so a deferred repricing runs at
        // most once, after the data module's change handler.
        if (std::exchange(m_repriceForVendor, false))
            RecalcForeignPrices();
    };

    // The copy commands enter the menu through the callback, and the commands handed back are kept
    // under the window's member names.
    const Commands commands = buildMenu([this](QMenu* popup) { addCopyCommands(popup); });
    PrintInvoice1 = commands.print;
    SearchInvoice1 = commands.search;
    ResaveAllVendorInvoice1 = commands.resave;
    SaveVendorInvoice1 = commands.save;
    LoginasOtherUser1 = commands.login;
    bindVendorShortcuts();
    // The texts are applied before the first mode is set, and the window opens in browse mode.
    retranslate();
    SetBrowseMode();
    // At least 900 × 620, or larger if the contents ask for it.
    resize(sizeHint().expandedTo(QSize(900, 620)));
}

PurchaseDocumentWindow::~PurchaseDocumentWindow()
{
    // Restored so the data module's field no longer calls into this destroyed window.
    header().field(u"VendorCode").onValidate = m_dataModuleVendorCheck;
    header().field(u"VendorCode").onChange = m_dataModuleVendorChange;
}

// --- building ---

void PurchaseDocumentWindow::buildMainTab()
{
    TdmMasterData& m = dm();
    auto* page = taMain = new QWidget;
    page->setObjectName(QStringLiteral("taMain"));
    DBEditInvoiceNo = edit(page, "DBEditInvoiceNo", "InvoiceNo");
    DBEditInvoiceDate = dateEdit(page, "DBEditInvoiceDate", "InvoiceDate");
    // The vendor lookup has a dialog over dsVendor, matched by VendorCode, with drop-down columns
    // from the language file.
    wwDBLCDlgVendorCode = dialogCombo(page, "wwDBLCDlgVendorCode", "VendorCode", &m.dsVendor, "VendorCode",
                                      PURCHASE_KEY("wwDBLCDlgVendorCode.Columns"));
    DBEditVendorEName = edit(page, "DBEditVendorEName", "VendorName", true);
    DBEditAdd1 = edit(page, "DBEditAdd1", "Add1", true);
    DBEditAdd2 = edit(page, "DBEditAdd2", "Add2", true);
    DBEditTel = edit(page, "DBEditTel", "TelNo", true);
    DBEditContact = edit(page, "DBEditContact", "Contact");
    wwDBLCSoldBy = combo(page, "wwDBLCSoldBy", "Saleman", &m.dsStaff, "StaffCode", PURCHASE_KEY("wwDBLCSoldBy.Columns"));
    wwDBLCTerms = combo(page, "wwDBLCTerms", "PaymentTerm", &m.dsTerms, "TermsCode", PURCHASE_KEY("wwDBLCTerms.Columns"));
    wwDBLCMethod = combo(page, "wwDBLCMethod", "PaymentMethod", &m.dsPayment, "PaymentMethodCode",
                         PURCHASE_KEY("wwDBLCMethod.Columns"));
    DBEditPONo = edit(page, "DBEditPONo", "PONo");
    DBEditShipVia = edit(page, "DBEditShipVia", "ShipVia");
    wwDBLCCurrency = combo(page, "wwDBLCCurrency", "CurCode", &m.dsCurrency, "CurCode", PURCHASE_KEY("wwDBLCCurrency.Columns"));
    DBEditCurRate = edit(page, "DBEditCurRate", "CurRate");
    DBEditAPNo = edit(page, "DBEditAPNo", "APJnlNo", true);
    QHBoxLayout* navigation = makeBrowseControls(page);

    auto* grid = new QGridLayout(page);
    // The row below the left column is where the browse controls go, across columns 0 and 1.
    const int below = ui::FormBuilder::addColumn(grid, 0, {
        {caption("LabelInvoiceNo", PURCHASE_KEY("LabelInvoiceNo.Caption"), page), DBEditInvoiceNo},
        {caption("LabelVendorCode", PURCHASE_KEY("LabelVendorCode.Caption"), page), wwDBLCDlgVendorCode},
        {caption("LabelVendorEName", PURCHASE_KEY("LabelVendorEName.Caption"), page), DBEditVendorEName},
        {caption("LabelAddress", PURCHASE_KEY("LabelAddress.Caption"), page), DBEditAdd1},
        {nullptr, DBEditAdd2},
        {caption("LabelTel", PURCHASE_KEY("LabelTel.Caption"), page), DBEditTel},
        {caption("LabelContact", PURCHASE_KEY("LabelContact.Caption"), page), DBEditContact},
    });
    grid->addLayout(navigation, below, 0, 1, 2);
    ui::FormBuilder::addColumn(grid, 2, {
        {caption("LabelInvoiceDate", PURCHASE_KEY("LabelInvoiceDate.Caption"), page), DBEditInvoiceDate},
        {caption("LabelCurrency", PURCHASE_KEY("LabelCurrency.Caption"), page), wwDBLCCurrency},
        {caption("LabelCurRate", PURCHASE_KEY("LabelCurRate.Caption"), page), DBEditCurRate},
        {caption("LabelPONo", PURCHASE_KEY("LabelPONo.Caption"), page), DBEditPONo},
        {caption("LabelShipVia", PURCHASE_KEY("LabelShipVia.Caption"), page), DBEditShipVia},
        {caption("LabelAPNo", PURCHASE_KEY("LabelAPNo.Caption"), page), DBEditAPNo},
        {caption("LabelSoldBy", PURCHASE_KEY("LabelSoldBy.Caption"), page), wwDBLCSoldBy},
        {caption("LabelTerms", PURCHASE_KEY("LabelTerms.Caption"), page), wwDBLCTerms},
        {caption("LabelMethod", PURCHASE_KEY("LabelMethod.Caption"), page), wwDBLCMethod},
    });
    // The left value column stretches twice as much as the right one.
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);

    // The lookup's focus is its edit's.
    onExit(wwDBLCDlgVendorCode->lineEdit(), this, [this] { vendorExit(); });
    connect(wwDBLCDlgVendorCode, &ui::LookupEdit::closeUp, this, [this](bool chosen) {
        // closeUp reports whether a vendor was chosen; a drop-down closed without a choice changes
        // nothing.
        ui::guarded(this, [&] {
            if (chosen)
                vendorChosen();
        });
    });
}

void PurchaseDocumentWindow::buildRemarkTab()
{
    tsRemark = new QWidget;
    tsRemark->setObjectName(QStringLiteral("tsRemark"));
    DBMemo1 = new ui::DBMemo(tsRemark);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    // The memo is bound to the header's InvoiceMemo.
    DBMemo1->bind(&headerSource(), QStringLiteral("InvoiceMemo"));
    DBEditJnlText = edit(tsRemark, "DBEditJnlText", "JnlText");
    auto* layout = new QGridLayout(tsRemark);
    layout->addWidget(DBMemo1, 0, 0, 1, 2);
    layout->addWidget(caption("LabelJnlText", PURCHASE_KEY("LabelJnlText.Caption"), tsRemark), 1, 0);
    layout->addWidget(DBEditJnlText, 1, 1);
}

QWidget* PurchaseDocumentWindow::buildTotals()
{
    auto* panel = new QWidget(body());
    panel->setObjectName(QStringLiteral("PanelTotals"));
    DBEditTotalTax = edit(panel, "DBEditTotalTax", "TaxAmount", true);
    DBEditDiscountRate = edit(panel, "DBEditDiscountRate", "DiscountRate");
    DBEditDiscountAmount = edit(panel, "DBEditDiscountAmount", "DiscountAmount");
    DBEditDiscountRate2 = edit(panel, "DBEditDiscountRate2", "DiscountRate2");
    DBEditDiscountAmount2 = edit(panel, "DBEditDiscountAmount2", "DiscountAmount2");
    DBEditDeposit = edit(panel, "DBEditDeposit", "Deposit");
    DBEditBalance = edit(panel, "DBEditBalance", "Balance", true);
    for (ui::DBEdit* e : {DBEditTotalTax, DBEditDiscountRate, DBEditDiscountAmount, DBEditDiscountRate2,
                          DBEditDiscountAmount2, DBEditDeposit, DBEditBalance})
        e->setMinimumWidth(80);

    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(caption("LabelTotalTax", PURCHASE_KEY("LabelTotalTax.Caption"), panel), 0, 0);
    grid->addWidget(DBEditTotalTax, 0, 1);
    grid->addWidget(caption("LabelDiscount1", PURCHASE_KEY("LabelDiscount1.Caption"), panel), 0, 2);
    grid->addWidget(DBEditDiscountRate, 0, 3);
    grid->addWidget(DBEditDiscountAmount, 0, 4);
    grid->addWidget(caption("LabelDeposit", PURCHASE_KEY("LabelDeposit.Caption"), panel), 0, 5);
    grid->addWidget(DBEditDeposit, 0, 6);
    grid->addWidget(caption("LabelDiscount2", PURCHASE_KEY("LabelDiscount2.Caption"), panel), 1, 2);
    grid->addWidget(DBEditDiscountRate2, 1, 3);
    grid->addWidget(DBEditDiscountAmount2, 1, 4);
    grid->addWidget(caption("LabelBalance", PURCHASE_KEY("LabelBalance.Caption"), panel), 1, 5);
    grid->addWidget(DBEditBalance, 1, 6);

    return panel;
}

// The copies have no shortcuts; without the order copy the other document's copy stands alone.
void PurchaseDocumentWindow::addCopyCommands(QMenu* popup)
{
    // Without the order copy, the other-document command sits directly in the popup.
    QMenu* copies = popup;
    if (m_purchase.orderCopy) {
        copies = submenu(popup, "Copyfrom1", PURCHASE_KEY("Copyfrom1.Caption"));
        PurchaseOrder1 = command(copies, {"PurchaseOrder1", PURCHASE_KEY("PurchaseOrder1.Caption")}, {},
                                 [this] { copyFromPurchaseOrder(); });
    }
    OtherVendorInvoice1 = command(copies, {"OtherVendorInvoice1", m_purchase.otherCopyCaption}, {},
                                  [this] { copyFromOtherDocument(); });
}

void PurchaseDocumentWindow::bindVendorShortcuts()
{
    TdmMasterData& m = dm();
    db::Table& h = header();
    // The vendor's code, currency and terms; its contact stays as it was.
    for (QWidget* control : {static_cast<QWidget*>(wwDBLCDlgVendorCode), static_cast<QWidget*>(DBEditVendorEName)})
        addMasterShortcut(control, QStringLiteral("TfmVendor"), [&, this] {
            h.field(u"CurCode").setValue(m.taVendor.field(u"CurCode").value());
            h.field(u"VendorCode").setValue(m.taVendor.field(u"VendorCode").value());
            h.field(u"PaymentTerm").setValue(m.taVendor.field(u"PaymentTerm").value());
            h.field(u"PaymentMethod").setValue(m.taVendor.field(u"PaymentMethod").value());
            // Then the rate and the due date are taken as after a lookup choice.
            takeVendorDefaults();
        });
}

// --- modes ---

void PurchaseDocumentWindow::applyMode(bool editing)
{
    LinedDocumentWindow::applyMode(editing);
    // Entering or leaving edit mode forgets which inactive vendor was already marked.
    m_inactiveVendorShown.clear();
}

// --- vendor and currency ---

void PurchaseDocumentWindow::ApplyCurrencyRate()
{
    // Lines priced at the old rate follow a vendor that brings another currency or rate.
    const double before = header().field(u"CurRate").asFloat();
    documents::EntryWindow::ApplyCurrencyRate();
    // No repricing when browsing, when the rate is unchanged, or when there are no lines.
    if (!header().isEditing() || header().field(u"CurRate").asFloat() == before || lines().isEmpty())
        return;
    if (m_inVendorCheck)
        m_repriceForVendor = true;   // the vendor's code is not stored yet
    else
        RecalcForeignPrices();
}

void PurchaseDocumentWindow::takeVendorDefaults()
{
    // taVendor's index is set to VendorCode before the rate and the due date are taken.
    dm().taVendor.setIndexFields(QStringLiteral("VendorCode"));
    ApplyCurrencyRate();
    // The due-date step from the settings runs last, after the rate.
    call(settings().dueDate);
}

void PurchaseDocumentWindow::vendorChosen()
{
    // Only in edit mode; a choice while browsing copies nothing.
    if (!header().isEditing())
        return;
    db::Table& h = header();
    const db::Table& vendor = dm().taVendor;
    for (const char16_t* name : {u"CurCode", u"PaymentTerm", u"PaymentMethod"})
        h.field(name).setValue(vendor.field(name).value());
    // The document's contact comes from the vendor's Contact1.
    h.field(u"Contact").setValue(vendor.field(u"Contact1").value());
    takeVendorDefaults();
}

void PurchaseDocumentWindow::vendorExit()
{
    if (!m_purchase.warnInactiveVendor || !header().isEditing())
        return;
    // Leaving for Save or Exit: the warning would swallow the click, and Save does not ask for it.
    // Nor is the lookup left for its own dialog button.
    QWidget* next = QApplication::focusWidget();
    // A focus inside the lookup, such as its dialog button, does not count as leaving it.
    if (next == BitBtnSave || next == BitBtnClose || (next && wwDBLCDlgVendorCode->isAncestorOf(next)))
        return;
    const QString code = header().field(u"VendorCode").asString();
    // No warning for an empty code, the code already marked or an active vendor, so each inactive
    // code warns at most once until the vendor check or a mode change clears the mark.
    if (code.isEmpty() || code == m_inactiveVendorShown || vendorActive(code))
        return;
    m_inactiveVendorShown = code;
    ui::messages().warning(LANG_KEY("NotActive"));
    // Focus goes back to the vendor lookup after the warning.
    focusPartnerLookup();
}

bool PurchaseDocumentWindow::vendorActive(const QString& code) const
{
    const QVariant active = dm().taVendor.lookup(QStringLiteral("VendorCode"), {code}, QStringLiteral("Active"));
    return active.isNull() || active.toBool();   // an unknown code is the vendor check's to refuse
}

// --- copies ---

void PurchaseDocumentWindow::copyFromPurchaseOrder()
{
    // Order header and line tables over po.DB and poitem.DB, keyed by OrderNo and OrderNo;ItemNo,
    // for the copy dialog.
    m_orders.make(dm(), QStringLiteral("taPO"), QStringLiteral("po.DB"), QStringLiteral("OrderNo"),
                  QStringLiteral("taPOItem"), QStringLiteral("poitem.DB"), QStringLiteral("OrderNo;ItemNo"));
    copyFrom({.documents = m_orders.source.get(),
              .lines = m_orders.lines.get(),
              .numberField = QStringLiteral("OrderNo"),
              .dialogName = QStringLiteral("wwLpDlgPo"),
              .columns = PURCHASE_KEY("wwLpDlgPo.Columns"),
              .upperCaseSearch = true,
              .question = LANG_KEY("CopyPO"),
              .headerFields = {"VendorCode", "Contact", "RefNo", "CurCode", "CurRate", "Saleman", "PaymentTerm",
                               "PaymentMethod", "ShipVia", "DiscountRate", "DiscountRate2", {"PONo", "OrderNo"},
                               {"InvoiceMemo", "OrderMemo"}},
              // The order link: posting the line raises the order line's received quantity.
              .lineFields = {{"Marks", "ItemRemark"}, {"POItemNo", "ItemNo"}, {"PONo", "OrderNo"}, "InventoryCode",
                             "InventoryName", "SmallUnit", "LargeUnit", "UnitPrice", "ItemDiscount",
                             "ItemDiscountAmount"},
              .takesLine = [](const db::DataSet& order) { return outstanding(order) > 0; },
              .fillLine = fillOrderQuantities,
              .ownTables = {m_orders.documents.get(), m_orders.lines.get()}});
}

void PurchaseDocumentWindow::copyFromOtherDocument()
{
    // Unlike the order copy, quantities, cost prices and net amounts are copied as they stand.
    copyFromOther({.dialogName = QStringLiteral("wwLpDlgPur"),
                   .columns = PURCHASE_KEY("wwLpDlgPur.Columns"),
                   .question = LANG_KEY("CopyInvoice"),
                   .headerFields = {"VendorCode", "Contact", "RefNo", "PONo", "CurCode", "CurRate", "Saleman",
                                    "PaymentTerm", "PaymentMethod", "ShipVia", "DiscountRate", "DiscountRate2",
                                    "InvoiceMemo"},
                   // No order link: the other document received those order lines already.
                   .lineFields = {"Marks", "InventoryCode", "InventoryName", "Qty", "UnitQty", "LargeQty", "SmallQty",
                                  "SmallUnit", "LargeUnit", "UnitPrice", "CostPrice", "ForCostPrice", "ItemDiscount",
                                  "ItemDiscountAmount", "NetItemAmount"}},
                  lines().name(), m_purchase.copyLinesFile, QStringLiteral("InvoiceNo;ItemNo"));
}

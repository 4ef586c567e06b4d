#include "purchasing/PurchaseDocumentWindow.h"

#include "data/InvoiceCalc.h"
#include "data/dmMDataGlobals.h"
#include "masters/TDlgShowUnit.h"
#include "platform/db/DatabaseError.h"
#include "platform/lang/Translator.h"
#include "platform/sys/Clock.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/DBLookupDialogCombo.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/MessageService.h"
#include "documents/DocumentCopy.h"
#include "documents/DocumentDiscounts.h"
#include "documents/DocumentLineEntry.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

using ui::onEvent;
using ui::onExit;

namespace {

using M = TdmMasterData;

// Grid columns by position, as the column list orders them.
enum Column { ColMarks, ColStockCode, ColName, ColQuantity, ColUnitPrice, ColDiscount, ColAmount };

#define PURCHASE_KEY(name) LANG_KEY_IN("TfmVendorInvoice", name)

// What an order line still has to receive: the data module's view of the order line counts what the
// lines of this document, not yet saved, received already, so an order copied twice is not taken twice.
double outstanding(const db::DataSet& orderLine)
{
    const QVariant received = dmMasterData->taPOItem.lookup(
        QStringLiteral("OrderNo;ItemNo"), {orderLine.field(u"OrderNo").value(), orderLine.field(u"ItemNo").value()},
        QStringLiteral("ShipedQty"));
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
    if (order.field(u"UnitQty").asFloat() == order.field(u"Qty").asFloat()) {
        unitQty = remaining;
    } else if (perLarge > 0 && perLarge != 1 && std::trunc(remaining / perLarge) > 0) {
        large = std::trunc(remaining / perLarge);
        small = std::trunc(remaining - perLarge * large);
        unitQty = large;
    }
    line.field(u"Qty").setFloat(remaining);
    line.field(u"UnitQty").setFloat(unitQty);
    line.field(u"LargeQty").setFloat(large);
    line.field(u"SmallQty").setFloat(small);
}

}  // namespace

PurchaseDocumentWindow::PurchaseDocumentWindow(PurchaseDocumentSettings settings, QWidget* owner)
    : documents::EntryWindow(settings.frame, owner), m_purchase(std::move(settings))
{
    TdmMasterData& m = dm();
    PageControl1 = new QTabWidget(body());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    buildMainTab();
    buildRemarkTab();
    PageControl1->addTab(taMain, QString());
    PageControl1->addTab(tsRemark, QString());

    wwDBGrid1 = new ui::DBGrid(body());
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setDataSource(&lineSource());
    wwDBGrid1->setColumnEditor(QStringLiteral("InventoryCode"), [&m](QWidget* parent) {
        auto* stock = new ui::DBLookupDialogCombo(parent);
        stock->setObjectName(QStringLiteral("wwDBLCDlgStock"));
        stock->setLookup(&m.dsStock, QStringLiteral("StockCode"),
                         ui::parseColumnList(lang::text(PURCHASE_KEY("wwDBLCDlgStock.Columns"))));
        stock->setDialog(QStringLiteral("wwDBLCDlgStock"), QString());
        stock->setLimitedToList(false);   // a typed code is checked by the line, which says "InvaildStockCode"
        stock->setAutoFillBackground(true);
        return stock;
    });
    m_stockCell = new documents::LineCodeCell(*wwDBGrid1, ColStockCode, QStringLiteral("InventoryCode"),
                                          [this](bool onward) { stockCodeExit(onward); });
    connect(wwDBGrid1->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { enterLineColumn(current.column()); });
    onEvent(wwDBGrid1, QEvent::FocusIn, this, [this] {
        if (header().isEditing())
            requireCurrency();
    });

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);
    layout->addWidget(wwDBGrid1, 1);
    layout->addWidget(buildTotals());

    db::Field& stockCode = lines().field(u"InventoryCode");
    m_dataModuleStockCheck = stockCode.onValidate;
    stockCode.onValidate = [this](db::Field& field, const QVariant& code) {
        if (m_dataModuleStockCheck)
            m_dataModuleStockCheck(field, code);
        refuseUnknownStockCode(code);
    };
    // The data module reports an inactive vendor as it is chosen; leaving the lookup then says it no more.
    db::Field& vendorCode = header().field(u"VendorCode");
    m_dataModuleVendorCheck = vendorCode.onValidate;
    vendorCode.onValidate = [this](db::Field& field, const QVariant& code) {
        m_inactiveVendorShown.clear();
        if (m_dataModuleVendorCheck) {
            const QScopedValueRollback checking(m_inVendorCheck, true);
            m_dataModuleVendorCheck(field, code);
        }
        const QString chosen = code.toString().trimmed();
        if (m_purchase.warnInactiveVendor && !chosen.isEmpty() && !vendorActive(chosen))
            m_inactiveVendorShown = chosen;
    };
    // The lines are priced again at the new vendor's rate once the document stands on that vendor, so
    // what their posts write names it.
    m_dataModuleVendorChange = vendorCode.onChange;
    vendorCode.onChange = [this](db::Field& field) {
        if (m_dataModuleVendorChange)
            m_dataModuleVendorChange(field);
        if (std::exchange(m_repriceForVendor, false))
            RecalcForeignPrices();
    };

    DlgShowUnit = new TDlgShowUnit(&m.dsStock, this);

    buildMenu();
    bindMasterShortcuts();
    retranslate();
    SetBrowseMode();
    resize(sizeHint().expandedTo(QSize(900, 620)));
}

PurchaseDocumentWindow::~PurchaseDocumentWindow()
{
    lines().field(u"InventoryCode").onValidate = m_dataModuleStockCheck;
    header().field(u"VendorCode").onValidate = m_dataModuleVendorCheck;
    header().field(u"VendorCode").onChange = m_dataModuleVendorChange;
}

db::DataSource& PurchaseDocumentWindow::headerSource() const
{
    return dm().*m_purchase.frame.headerSource;
}

db::DataSource& PurchaseDocumentWindow::lineSource() const
{
    return dm().*m_purchase.lineSource;
}

void PurchaseDocumentWindow::call(void (TdmMasterData::*rule)())
{
    if (rule)
        (dm().*rule)();
}

// --- building ---

ui::DBEdit* PurchaseDocumentWindow::edit(QWidget* parent, const char* objectName, db::DataSource* source,
                                         const char* field, bool readOnly)
{
    auto* e = new ui::DBEdit(parent);
    e->setObjectName(QLatin1String(objectName));
    e->bind(source, QLatin1String(field));
    if (readOnly)
        e->setAlwaysReadOnly(true);
    return e;
}

ui::DBLookupCombo* PurchaseDocumentWindow::combo(QWidget* parent, const char* objectName, const char* field,
                                                 db::DataSource* list, const char* code, const lang::Key& columns)
{
    auto* c = new ui::DBLookupCombo(parent);
    c->setObjectName(QLatin1String(objectName));
    c->bind(&headerSource(), QLatin1String(field));
    setLookup(c, list, code, columns);
    return c;
}

void PurchaseDocumentWindow::buildMainTab()
{
    TdmMasterData& m = dm();
    db::DataSource* h = &headerSource();
    auto* page = taMain = new QWidget;
    page->setObjectName(QStringLiteral("taMain"));
    DBEditInvoiceNo = edit(page, "DBEditInvoiceNo", h, "InvoiceNo");
    DBEditInvoiceDate = new ui::DBDateEdit(page);
    DBEditInvoiceDate->setObjectName(QStringLiteral("DBEditInvoiceDate"));
    DBEditInvoiceDate->bind(h, QStringLiteral("InvoiceDate"));
    wwDBLCDlgVendorCode = new ui::DBLookupDialogCombo(page);
    wwDBLCDlgVendorCode->setObjectName(QStringLiteral("wwDBLCDlgVendorCode"));
    wwDBLCDlgVendorCode->bind(h, QStringLiteral("VendorCode"));
    setLookup(wwDBLCDlgVendorCode, &m.dsVendor, "VendorCode", PURCHASE_KEY("wwDBLCDlgVendorCode.Columns"));
    wwDBLCDlgVendorCode->setDialog(QStringLiteral("wwDBLCDlgVendorCode"), QString());
    DBEditVendorEName = edit(page, "DBEditVendorEName", h, "VendorName", true);
    DBEditAdd1 = edit(page, "DBEditAdd1", h, "Add1", true);
    DBEditAdd2 = edit(page, "DBEditAdd2", h, "Add2", true);
    DBEditTel = edit(page, "DBEditTel", h, "TelNo", true);
    DBEditContact = edit(page, "DBEditContact", h, "Contact");
    wwDBLCSoldBy = combo(page, "wwDBLCSoldBy", "Saleman", &m.dsStaff, "StaffCode", PURCHASE_KEY("wwDBLCSoldBy.Columns"));
    wwDBLCTerms = combo(page, "wwDBLCTerms", "PaymentTerm", &m.dsTerms, "TermsCode", PURCHASE_KEY("wwDBLCTerms.Columns"));
    wwDBLCMethod = combo(page, "wwDBLCMethod", "PaymentMethod", &m.dsPayment, "PaymentMethodCode",
                         PURCHASE_KEY("wwDBLCMethod.Columns"));
    DBEditPONo = edit(page, "DBEditPONo", h, "PONo");
    DBEditShipVia = edit(page, "DBEditShipVia", h, "ShipVia");
    wwDBLCCurrency = combo(page, "wwDBLCCurrency", "CurCode", &m.dsCurrency, "CurCode", PURCHASE_KEY("wwDBLCCurrency.Columns"));
    DBEditCurRate = edit(page, "DBEditCurRate", h, "CurRate");
    DBEditAPNo = edit(page, "DBEditAPNo", h, "APJnlNo", true);
    DBNavigator1 = new ui::DBNavigator(page);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(h);
    addBrowseOnly(DBNavigator1);
    sbSearch = new QPushButton(page);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    sbSearch->setFocusPolicy(Qt::NoFocus);
    addBrowseOnly(sbSearch);
    connect(sbSearch, &QPushButton::clicked, this, [this] { SearchInvoice1->trigger(); });

    auto* grid = new QGridLayout(page);
    const std::pair<QLabel*, QWidget*> left[] = {
        {caption("LabelInvoiceNo", PURCHASE_KEY("LabelInvoiceNo.Caption"), page), DBEditInvoiceNo},
        {caption("LabelVendorCode", PURCHASE_KEY("LabelVendorCode.Caption"), page), wwDBLCDlgVendorCode},
        {caption("LabelVendorEName", PURCHASE_KEY("LabelVendorEName.Caption"), page), DBEditVendorEName},
        {caption("LabelAddress", PURCHASE_KEY("LabelAddress.Caption"), page), DBEditAdd1},
        {nullptr, DBEditAdd2},
        {caption("LabelTel", PURCHASE_KEY("LabelTel.Caption"), page), DBEditTel},
        {caption("LabelContact", PURCHASE_KEY("LabelContact.Caption"), page), DBEditContact},
    };
    const std::pair<QLabel*, QWidget*> right[] = {
        {caption("LabelInvoiceDate", PURCHASE_KEY("LabelInvoiceDate.Caption"), page), DBEditInvoiceDate},
        {caption("LabelCurrency", PURCHASE_KEY("LabelCurrency.Caption"), page), wwDBLCCurrency},
        {caption("LabelCurRate", PURCHASE_KEY("LabelCurRate.Caption"), page), DBEditCurRate},
        {caption("LabelPONo", PURCHASE_KEY("LabelPONo.Caption"), page), DBEditPONo},
        {caption("LabelShipVia", PURCHASE_KEY("LabelShipVia.Caption"), page), DBEditShipVia},
        {caption("LabelAPNo", PURCHASE_KEY("LabelAPNo.Caption"), page), DBEditAPNo},
        {caption("LabelSoldBy", PURCHASE_KEY("LabelSoldBy.Caption"), page), wwDBLCSoldBy},
        {caption("LabelTerms", PURCHASE_KEY("LabelTerms.Caption"), page), wwDBLCTerms},
        {caption("LabelMethod", PURCHASE_KEY("LabelMethod.Caption"), page), wwDBLCMethod},
    };
    int row = 0;
    for (auto [label, control] : left) {
        if (label)
            grid->addWidget(label, row, 0);
        grid->addWidget(control, row++, 1);
    }
    auto* navigation = new QHBoxLayout;
    navigation->addWidget(DBNavigator1);
    navigation->addWidget(sbSearch);
    navigation->addStretch();
    grid->addLayout(navigation, row, 0, 1, 2);
    row = 0;
    for (auto [label, control] : right) {
        grid->addWidget(label, row, 2);
        grid->addWidget(control, row++, 3);
    }
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);

    bindNumberField(DBEditInvoiceNo);
    onEvent(DBEditInvoiceNo, QEvent::MouseButtonDblClick, this, [this] { SearchInvoice1->trigger(); });
    onExit(DBEditInvoiceDate, this, [this] { dateExit(); });
    // The lookup's focus is its edit's.
    onExit(wwDBLCDlgVendorCode->lineEdit(), this, [this] { vendorExit(); });
    connect(wwDBLCDlgVendorCode, &ui::LookupEdit::closeUp, this, [this](bool chosen) {
        ui::guarded(this, [&] {
            if (chosen)
                vendorChosen();
        });
    });
    onExit(DBEditCurRate, this, [this] {
        if (header().isEditing())
            RecalcForeignPrices();
    });
    connect(wwDBLCCurrency, &ui::LookupEdit::closeUp, this, [this](bool chosen) {
        ui::guarded(this, [&] {
            if (!chosen || !header().isEditing())
                return;
            header().field(u"CurRate").setValue(dm().taCurrency.field(u"CurRate").value());
            RecalcForeignPrices();
        });
    });
    connect(wwDBLCTerms, &ui::LookupEdit::closeUp, this, [this](bool chosen) {
        ui::guarded(this, [&] {
            if (chosen && header().isEditing())
                call(m_purchase.frame.dueDate);
        });
    });
}

void PurchaseDocumentWindow::buildRemarkTab()
{
    tsRemark = new QWidget;
    tsRemark->setObjectName(QStringLiteral("tsRemark"));
    DBMemo1 = new ui::DBMemo(tsRemark);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->bind(&headerSource(), QStringLiteral("InvoiceMemo"));
    DBEditJnlText = edit(tsRemark, "DBEditJnlText", &headerSource(), "JnlText");
    auto* layout = new QGridLayout(tsRemark);
    layout->addWidget(DBMemo1, 0, 0, 1, 2);
    layout->addWidget(caption("LabelJnlText", PURCHASE_KEY("LabelJnlText.Caption"), tsRemark), 1, 0);
    layout->addWidget(DBEditJnlText, 1, 1);
}

QWidget* PurchaseDocumentWindow::buildTotals()
{
    auto* panel = new QWidget(body());
    panel->setObjectName(QStringLiteral("PanelTotals"));
    db::DataSource* h = &headerSource();
    DBEditTotalTax = edit(panel, "DBEditTotalTax", h, "TaxAmount", true);
    DBEditDiscountRate = edit(panel, "DBEditDiscountRate", h, "DiscountRate");
    DBEditDiscountAmount = edit(panel, "DBEditDiscountAmount", h, "DiscountAmount");
    DBEditDiscountRate2 = edit(panel, "DBEditDiscountRate2", h, "DiscountRate2");
    DBEditDiscountAmount2 = edit(panel, "DBEditDiscountAmount2", h, "DiscountAmount2");
    DBEditDeposit = edit(panel, "DBEditDeposit", h, "Deposit");
    DBEditBalance = edit(panel, "DBEditBalance", h, "Balance", true);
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

    onExit(DBEditDiscountRate, this, [this] { discountRate1Exit(); });
    onExit(DBEditDiscountAmount, this, [this] { discountAmount1Exit(); });
    onExit(DBEditDiscountRate2, this, [this] { discountRate2Exit(); });
    onExit(DBEditDiscountAmount2, this, [this] { discountAmount2Exit(); });
    return panel;
}

void PurchaseDocumentWindow::buildMenu()
{
    QMenu* popup = popupMenu();
    PrintInvoice1 = addCommand(QStringLiteral("PrintInvoice1"), QString(), QKeySequence(Qt::Key_F10), [this] { printDocument(); });
    SearchInvoice1 = addCommand(QStringLiteral("SearchInvoice1"), QString(), {}, [this] { searchDocument(); });
    // The copies have no shortcuts; without the order copy the other document's copy stands alone.
    QMenu* copies = popup;
    if (m_purchase.orderCopy) {
        copies = m_copyMenu = popup->addMenu(QString());
        m_copyMenu->setObjectName(QStringLiteral("Copyfrom1"));
        PurchaseOrder1 = addCommand(m_copyMenu, QStringLiteral("PurchaseOrder1"), QString(), {},
                                    [this] { copyFromPurchaseOrder(); });
    } else {
        PurchaseOrder1 = nullptr;
    }
    OtherVendorInvoice1 = addCommand(copies, QStringLiteral("OtherVendorInvoice1"), QString(), {},
                                     [this] { copyFromOtherDocument(); });
    m_languageMenu = popup->addMenu(QString());
    m_languageMenu->setObjectName(QStringLiteral("Lanauge1"));
    for (lang::Language language : lang::allLanguages) {
        QAction* item = m_languageMenu->addAction(lang::languageName(language));
        connect(item, &QAction::triggered, this, [language] { lang::translator().setLanguage(language); });
    }
    ResaveAllVendorInvoice1 = addCommand(QStringLiteral("ResaveAllVendorInvoice1"), QString(),
                                         QKeySequence(Qt::CTRL | Qt::Key_F9), [this] { resaveAllDocuments(); }, false);
    // Save has no key here: it is reached through its button only.
    SaveVendorInvoice1 = addCommand(QStringLiteral("SaveVendorInvoice1"), QString(), {}, [this] {
        if (BitBtnSave->isEnabled())
            saveRecord();
    }, false);
    LoginasOtherUser1 = nullptr;
    if (settings().languageKeys)
        LoginasOtherUser1 = addCommand(QStringLiteral("LoginasOtherUser1"), QString(),
                                       QKeySequence(Qt::CTRL | Qt::Key_F1), [this] { logOnAsOtherUser(); });
}

void PurchaseDocumentWindow::bindMasterShortcuts()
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
            takeVendorDefaults();
        });
    addMasterShortcut(wwDBLCCurrency, QStringLiteral("TfmCurrency"), [&, this] {
        h.field(u"CurCode").setValue(m.taCurrency.field(u"CurCode").value());
        h.field(u"CurRate").setValue(m.taCurrency.field(u"CurRate").value());
        RecalcForeignPrices();
    });
    addMasterShortcut(wwDBLCSoldBy, QStringLiteral("TfmStaff"),
                      [&] { h.field(u"Saleman").setValue(m.taStaff.field(u"StaffCode").value()); });
    addMasterShortcut(wwDBLCTerms, QStringLiteral("TfmTerms"), [&, this] {
        h.field(u"PaymentTerm").setValue(m.taTerms.field(u"TermsCode").value());
        call(m_purchase.frame.dueDate);
    });
    addMasterShortcut(wwDBLCMethod, QStringLiteral("TfmMethod"),
                      [&] { h.field(u"PaymentMethod").setValue(m.taPayment.field(u"PaymentMethodCode").value()); });
    addMasterShortcut(wwDBGrid1, QStringLiteral("TfmStock"), [&, this] {
        db::Table& line = lines();
        if (!line.isEditing())
            line.edit();
        line.field(u"InventoryCode").setValue(m.taStock.field(u"StockCode").value());
        documents::takeStockItem(line, m.taStock);
        m_stockCell->taken();
        moveToLineColumn(ColQuantity);
    });
}

void PurchaseDocumentWindow::retranslate()
{
    auto tr = [](const lang::Key& key) { return lang::text(key); };
    setWindowTitle(tr(m_purchase.caption));
    retranslateTexts();
    PageControl1->setTabText(0, tr(PURCHASE_KEY("taMain.Caption")));
    PageControl1->setTabText(1, tr(PURCHASE_KEY("tsRemark.Caption")));
    const std::pair<QPushButton*, lang::Key> buttons[] = {
        {BitBtnAdd, PURCHASE_KEY("BitBtnAdd.Caption")},     {BitBtnEdit, PURCHASE_KEY("BitBtnEdit.Caption")},
        {BitBtnDel, PURCHASE_KEY("BitBtnDel.Caption")},     {BitBtnCancel, PURCHASE_KEY("BitBtnCancel.Caption")},
        {BitBtnSave, PURCHASE_KEY("BitBtnSave.Caption")},   {BitBtnClose, PURCHASE_KEY("BitBtnClose.Caption")},
        {sbSearch, PURCHASE_KEY("sbSearch.Caption")},
    };
    for (const auto& [button, key] : buttons)
        button->setText(tr(key));
    const std::pair<QAction*, lang::Key> actions[] = {
        {PrintInvoice1, PURCHASE_KEY("PrintInvoice1.Caption")},
        {SearchInvoice1, PURCHASE_KEY("SearchInvoice1.Caption")},
        {PurchaseOrder1, PURCHASE_KEY("PurchaseOrder1.Caption")},
        {OtherVendorInvoice1, m_purchase.otherCopyCaption},
        {ResaveAllVendorInvoice1, PURCHASE_KEY("ResaveAllVendorInvoice1.Caption")},
        {SaveVendorInvoice1, PURCHASE_KEY("SaveVendorInvoice1.Caption")},
        {LoginasOtherUser1, PURCHASE_KEY("LoginasOtherUser1.Caption")},
    };
    for (const auto& [action, key] : actions)
        if (action)
            action->setText(tr(key));
    if (m_copyMenu)
        m_copyMenu->setTitle(tr(PURCHASE_KEY("Copyfrom1.Caption")));
    m_languageMenu->setTitle(tr(PURCHASE_KEY("Lanauge1.Caption")));
    // The column list again after each translation, so the grid shows the translated titles.
    wwDBGrid1->setColumnList(tr(PURCHASE_KEY("wwDBGrid1.Columns")));
}

// --- modes and defaults ---

void PurchaseDocumentWindow::applyMode(bool editing)
{
    wwDBLCDlgVendorCode->setEnabled(editing);
    lineSource().setAutoEdit(editing);
    wwDBGrid1->setEditing(editing);
    PageControl1->setCurrentWidget(taMain);
    m_inactiveVendorShown.clear();
}

void PurchaseDocumentWindow::setNewDocumentDefaults()
{
    TdmMasterData& m = dm();
    db::Table& h = header();
    h.field(u"CurCode").setValue(m.taCompany.field(u"CurCode").value());
    h.field(u"CurRate").setFloat(1.0);
    h.field(u"PaymentTerm").setValue(m.taTerms.field(u"TermsCode").value());
    h.field(u"PaymentMethod").setValue(m.taPayment.field(u"PaymentMethodCode").value());
    h.field(u"Deposit").setFloat(0);
    h.field(u"InvoiceDate").setDate(sys::today());
    call(m_purchase.frame.dueDate);
    focusPartnerLookup();
}

QWidget* PurchaseDocumentWindow::numberEdit() const
{
    return DBEditInvoiceNo;
}

void PurchaseDocumentWindow::renumbered()
{
    call(m_purchase.discount1);
    call(m_purchase.discount2);
}

void PurchaseDocumentWindow::focusPartnerLookup()
{
    PageControl1->setCurrentWidget(taMain);
    wwDBLCDlgVendorCode->setFocus(Qt::OtherFocusReason);
}

void PurchaseDocumentWindow::focusNumberField()
{
    PageControl1->setCurrentWidget(taMain);
    DBEditInvoiceNo->setFocus(Qt::OtherFocusReason);
}

void PurchaseDocumentWindow::focusDateField()
{
    PageControl1->setCurrentWidget(taMain);
    DBEditInvoiceDate->setFocus(Qt::OtherFocusReason);
}

void PurchaseDocumentWindow::focusGrid()
{
    wwDBGrid1->setFocus(Qt::OtherFocusReason);
}

void PurchaseDocumentWindow::focusLineGridColumn(int column)
{
    // Asked from inside a field's check: the move waits until the field holds its value.
    QMetaObject::invokeMethod(this, [this, column] { moveToLineColumn(column); }, Qt::QueuedConnection);
}

void PurchaseDocumentWindow::moveToLineColumn(int column)
{
    wwDBGrid1->setFocus(Qt::OtherFocusReason);
    const QModelIndex current = wwDBGrid1->currentIndex();
    wwDBGrid1->setCurrentIndex(wwDBGrid1->model()->index(std::max(current.row(), 0), column));
}

void PurchaseDocumentWindow::refuseAt(QWidget* control, const lang::Key& key)
{
    ui::messages().information(key);
    if (control)
        control->setFocus(Qt::OtherFocusReason);
    abort();
}

// --- vendor and currency ---

void PurchaseDocumentWindow::ApplyCurrencyRate()
{
    // Lines priced at the old rate follow a vendor that brings another currency or rate.
    const double before = header().field(u"CurRate").asFloat();
    documents::EntryWindow::ApplyCurrencyRate();
    if (!header().isEditing() || header().field(u"CurRate").asFloat() == before || lines().isEmpty())
        return;
    if (m_inVendorCheck)
        m_repriceForVendor = true;   // the vendor's code is not stored yet
    else
        RecalcForeignPrices();
}

void PurchaseDocumentWindow::takeVendorDefaults()
{
    dm().taVendor.setIndexFields(QStringLiteral("VendorCode"));
    ApplyCurrencyRate();
    call(m_purchase.frame.dueDate);
}

void PurchaseDocumentWindow::vendorChosen()
{
    if (!header().isEditing())
        return;
    db::Table& h = header();
    const db::Table& vendor = dm().taVendor;
    for (const char16_t* name : {u"CurCode", u"PaymentTerm", u"PaymentMethod"})
        h.field(name).setValue(vendor.field(name).value());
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
    if (next == BitBtnSave || next == BitBtnClose || (next && wwDBLCDlgVendorCode->isAncestorOf(next)))
        return;
    const QString code = header().field(u"VendorCode").asString();
    if (code.isEmpty() || code == m_inactiveVendorShown || vendorActive(code))
        return;
    m_inactiveVendorShown = code;
    ui::messages().warning(LANG_KEY("NotActive"));
    focusPartnerLookup();
}

bool PurchaseDocumentWindow::vendorActive(const QString& code) const
{
    const QVariant active = dm().taVendor.lookup(QStringLiteral("VendorCode"), {code}, QStringLiteral("Active"));
    return active.isNull() || active.toBool();   // an unknown code is the vendor check's to refuse
}

void PurchaseDocumentWindow::requireCurrency()
{
    // Lines are priced at the document's rate, and a rate of 0 is no rate.
    const db::Table& h = header();
    if (h.field(u"CurCode").asString().isEmpty() || h.field(u"CurRate").asFloat() == 0)
        refuseAt(wwDBLCCurrency, LANG_KEY("InputCur"));
}

// --- checks ---

void PurchaseDocumentWindow::ValidateDocument()
{
    db::Table& h = header();
    if (h.isEditing()) {
        requireCurrency();
        if (h.field(u"VendorCode").asString().isEmpty())
            refuseAt(wwDBLCDlgVendorCode, LANG_KEY("InputVendor"));
    }
    if (lines().isEmpty())
        refuseAt(wwDBGrid1, LANG_KEY("NoItem"));
    // A line whose item left the stock file meanwhile would move no stock.
    if (const QVariant unknownItem = documents::lineWithUnknownItem(lines(), dm().taStock); !unknownItem.isNull()) {
        lines().locate(QStringLiteral("ItemNo"), {unknownItem});
        ui::messages().error(LANG_KEY("InvaildStockCode"));
        moveToLineColumn(ColStockCode);
        abort();
    }
}

void PurchaseDocumentWindow::refuseUnknownStockCode(const QVariant& code)
{
    const QString typed = code.toString();
    if (!header().isEditing() || typed.isEmpty() || typed == dm().OldStockCode)
        return;
    if (dm().taStock.lookup(QStringLiteral("StockCode"), {typed}, QStringLiteral("StockCode")).isNull())
        throw std::runtime_error(lang::text(LANG_KEY("InvaildStockCode")).toStdString());
}

// --- lines ---

void PurchaseDocumentWindow::enterLineColumn(int column)
{
    const int previous = std::exchange(m_gridColumn, column);
    if (!header().isEditing() || previous == column || column != ColQuantity)
        return;
    ui::guarded(this, [&] { quantityEntry(); });
}

void PurchaseDocumentWindow::stockCodeExit(bool onward)
{
    if (!header().isEditing())
        return;
    db::Table& line = lines();
    db::Table& stock = dm().taStock;
    if (!stock.locate(QStringLiteral("StockCode"), {line.field(u"InventoryCode").value()}))
        throw std::runtime_error(lang::text(LANG_KEY("InvaildStockCode")).toStdString());
    documents::takeStockItem(line, stock);
    stock.setIndexFields(QStringLiteral("StockCode"));
    if (onward)
        moveToLineColumn(ColQuantity);
}

void PurchaseDocumentWindow::quantityEntry()
{
    if (!header().isEditing())
        return;
    requireCurrency();
    if (documents::enterLineQuantity(
            *DlgShowUnit, lines(), dm().taStock, [this] { moveToLineColumn(ColUnitPrice); },
            [this] { return dm().lineInRange(settings().document, lines()); }) ==
        documents::LineQuantity::OfItem)
        call(m_purchase.lastPrice);
}

// --- discounts (total = ForeignItemTotal) ---

documents::DiscountRules PurchaseDocumentWindow::discountRules()
{
    return {[this] { call(m_purchase.discount1); }, [this] { call(m_purchase.discount2); },
            [this] { call(m_purchase.journalDiscount); }};
}

void PurchaseDocumentWindow::discountRate1Exit()
{
    documents::discountRate1Exit(header(), discountRules());
}

void PurchaseDocumentWindow::discountAmount1Exit()
{
    documents::discountAmount1Exit(header(), discountRules());
}

void PurchaseDocumentWindow::discountRate2Exit()
{
    documents::discountRate2Exit(header(), discountRules());
}

void PurchaseDocumentWindow::discountAmount2Exit()
{
    documents::discountAmount2Exit(header(), discountRules());
}

// --- copies ---

void PurchaseDocumentWindow::copyFrom(const documents::CopySource& source)
{
    // The source's payment term came in after the vendor's: the due date follows it.
    if (documents::copyDocument(this, header(), lines(), source))
        call(m_purchase.frame.dueDate);
}

void PurchaseDocumentWindow::copyFromPurchaseOrder()
{
    TdmMasterData& m = dm();
    if (!m_orders) {
        m_orders = documents::localTable(m, QStringLiteral("taPO"), QStringLiteral("po.DB"), QStringLiteral("OrderNo"));
        m_orders->onCalcFields = [](db::DataSet& ds) {
            const auto amount = [&ds](const char16_t* name) { return ds.field(name).asFloat(); };
            ds.field(u"Balance").setFloat(
                data::salesHeaderFigures({amount(u"ForeignItemTotal"), amount(u"DiscountAmount"),
                                          amount(u"DiscountAmount2"), amount(u"Deposit")})
                    .balance);
        };
        m_orderSource = std::make_unique<db::DataSource>(m_orders.get());
        m_orderLines = documents::localTable(m, QStringLiteral("taPOItem"), QStringLiteral("poitem.DB"),
                                         QStringLiteral("OrderNo;ItemNo"));
        m_orderLines->setMaster(m_orderSource.get(), QStringLiteral("OrderNo"));
    }
    copyFrom({.documents = m_orderSource.get(),
              .lines = m_orderLines.get(),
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
              .ownTables = {m_orders.get(), m_orderLines.get()}});
}

void PurchaseDocumentWindow::copyFromOtherDocument()
{
    TdmMasterData& m = dm();
    db::DataSource& documents = m.*m_purchase.searchSource;
    if (!m_otherLines) {
        m_otherLines = documents::localTable(m, lines().name(), m_purchase.copyLinesFile, QStringLiteral("InvoiceNo;ItemNo"));
        m_otherLines->setMaster(&documents, QStringLiteral("InvoiceNo"));
    }
    // The search twin is the window's own for the whole session (the number checks read it): only the
    // lines' table is the copy's.
    copyFrom({.documents = &documents,
              .lines = m_otherLines.get(),
              .numberField = QStringLiteral("InvoiceNo"),
              .dialogName = QStringLiteral("wwLpDlgPur"),
              .columns = PURCHASE_KEY("wwLpDlgPur.Columns"),
              .question = LANG_KEY("CopyInvoice"),
              .headerFields = {"VendorCode", "Contact", "RefNo", "PONo", "CurCode", "CurRate", "Saleman", "PaymentTerm",
                               "PaymentMethod", "ShipVia", "DiscountRate", "DiscountRate2", "InvoiceMemo"},
              // No order link: the other document received those order lines already.
              .lineFields = {"Marks", "InventoryCode", "InventoryName", "Qty", "UnitQty", "LargeQty", "SmallQty",
                             "SmallUnit", "LargeUnit", "UnitPrice", "CostPrice", "ForCostPrice", "ItemDiscount",
                             "ItemDiscountAmount", "NetItemAmount"},
              .ownTables = {m_otherLines.get()}});
}

// --- print ---

void PurchaseDocumentWindow::printDocument()
{
    if (isEditing())
        return;
    print();
}

void PurchaseDocumentWindow::printAfterSave()
{
    if (ui::messages().confirm(LANG_KEY("PrintInvoice"), header().field(u"InvoiceNo").asString()))
        printDocument();
}

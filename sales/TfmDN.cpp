#include "sales/TfmDN.h"

#include "data/InvoiceCalc.h"
#include "data/dmMDataGlobals.h"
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
#include "platform/ui/DBText.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/MessageService.h"
#include "documents/DocumentCopy.h"
#include "documents/DocumentLineEntry.h"
#include "reports/ReportContext.h"
#include "sales/DocumentPrinting.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

TfmDN* fmDN = nullptr;

using ui::onEvent;
using ui::onExit;

namespace {

using M = TdmMasterData;

// Grid columns by position, as the column list orders them.
enum Column { ColItem, ColStockCode, ColName, ColQuantity, ColUnit };

const lang::Key gridColumnsKey = LANG_KEY_IN("TfmDN", "wwDBGrid1.Columns");

[[noreturn]] void invalidStockCode()
{
    throw std::runtime_error(lang::text(LANG_KEY("InvaildStockCode")).toStdString());
}

}  // namespace

documents::EntryWindowSettings TfmDN::dnSettings()
{
    documents::EntryWindowSettings s;
    s.fid = functionNumber;
    s.document = M::Document::DN;
    s.header = &M::taDN;
    s.headerSource = &M::dsDN;
    s.search = &M::taDNSearch;
    s.lines = &M::taDNItem;
    s.numberField = QStringLiteral("DNNo");
    s.numberCounter = QStringLiteral("DNNo");
    s.numberFallback = QStringLiteral("DN0001");
    s.dateField = QStringLiteral("DNDate");
    s.searchDialog = QStringLiteral("wwLDlgInvoice");
    s.searchColumns = LANG_KEY_IN("TfmDN", "wwLDlgInvoice.Columns");
    s.tables = {&M::taStock, &M::taClient, &M::taCShipTo, &M::taDN,    &M::taDNSearch,
                &M::taDNItem, &M::taCompany, &M::taSystemNo, &M::taStaff};
    return s;
}

TfmDN::TfmDN(QWidget* owner) : documents::EntryWindow(dnSettings(), owner), m_dsCShipTo(&dm().taCShipTo)
{
    setObjectName(QStringLiteral("fmDN"));
    fmDN = this;
    TdmMasterData& m = dm();

    PageControl1 = new QTabWidget(body());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tsMain = buildMainTab();
    tsRemark = buildRemarkTab();
    PageControl1->addTab(tsMain, QString());
    PageControl1->addTab(tsRemark, QString());

    wwDBGrid1 = new ui::DBGrid(body());
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setDataSource(&m.dsDNItem);
    wwDBGrid1->setColumnEditor(QStringLiteral("InventoryCode"), [this, &m](QWidget* parent) {
        auto* stock = new ui::DBLookupDialogCombo(parent);
        stock->setObjectName(QStringLiteral("wwDBLCDlgStock"));
        stock->setLookup(&m.dsStock, QStringLiteral("StockCode"),
                         ui::parseColumnList(lang::text(LANG_KEY_IN("TfmDN", "wwDBLCDlgStock.Columns"))));
        stock->setDialog(QStringLiteral("wwDBLCDlgStock"), QString());
        // A typed code is checked by the window, which knows bar codes.
        stock->setLimitedToList(false);
        stock->setAutoFillBackground(true);
        connect(stock, &ui::LookupEdit::closeUp, this, [this](bool chosen) {
            if (!chosen || !header().isEditing())
                return;
            m_stockChosen = true;
            // Leaving the cell commits the chosen code; the item's name and units follow on the way out.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    moveToLineColumn(ColQuantity);
                    m_stockChosen = false;
                },
                Qt::QueuedConnection);
        });
        return stock;
    });
    m_stockCell = new documents::LineCodeCell(*wwDBGrid1, ColStockCode, QStringLiteral("InventoryCode"),
                                          [this](bool onward) { stockCodeExit(onward); });

    DBTextTotalQty = new ui::DBText(body());
    DBTextTotalQty->setObjectName(QStringLiteral("DBTextTotalQty"));
    DBTextTotalQty->bind(&m.dsDN, QStringLiteral("TotalQty"));
    DBTextTotalQty->setMinimumWidth(90);
    DBTextTotalQty->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* totals = new QHBoxLayout;
    totals->addStretch();
    totals->addWidget(caption("LabelTotalQty", LANG_KEY_IN("TfmDN", "LabelTotalQty.Caption")));
    totals->addWidget(DBTextTotalQty);

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);
    layout->addWidget(wwDBGrid1, 1);
    layout->addLayout(totals);

    db::Field& stockCode = m.taDNItem.field(u"InventoryCode");
    m_dataModuleCodeCheck = stockCode.onValidate;
    stockCode.onValidate = [this](db::Field& field, const QVariant& code) {
        if (m_dataModuleCodeCheck)
            m_dataModuleCodeCheck(field, code);
        checkStockCode(code);
    };

    buildMenu();
    bindMasterShortcuts();
    retranslate();
    SetBrowseMode();
    resize(sizeHint().expandedTo(QSize(860, 600)));
}

TfmDN::~TfmDN()
{
    // The ship-to source is this window's and goes before its controls do.
    wwDBLCShipTo->setLookup(nullptr, QString(), {});
    if (dmMasterData)
        dm().taDNItem.field(u"InventoryCode").onValidate = m_dataModuleCodeCheck;
    if (fmDN == this)
        fmDN = nullptr;
}

QWidget* TfmDN::buildMainTab()
{
    TdmMasterData& m = dm();
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsMain"));
    auto edit = [&](ui::DBEdit*& e, const char* name, const char* field) {
        e = new ui::DBEdit(page);
        e->setObjectName(QLatin1String(name));
        e->bind(&m.dsDN, QLatin1String(field));
    };
    edit(DBEditDNNo, "DBEditDNNo", "DNNo");
    DBDateDNDate = new ui::DBDateEdit(page);
    DBDateDNDate->setObjectName(QStringLiteral("DBDateDNDate"));
    DBDateDNDate->bind(&m.dsDN, QStringLiteral("DNDate"));
    wwDBLCDlgClientCode = new ui::DBLookupDialogCombo(page);
    wwDBLCDlgClientCode->setObjectName(QStringLiteral("wwDBLCDlgClientCode"));
    wwDBLCDlgClientCode->bind(&m.dsDN, QStringLiteral("ClientCode"));
    setLookup(wwDBLCDlgClientCode, &m.dsClient, "ClientCode", LANG_KEY_IN("TfmDN", "wwDBLCDlgClientCode.Columns"));
    wwDBLCDlgClientCode->setDialog(QStringLiteral("wwDBLCDlgClientCode"), QString());
    DBTextClientName = new ui::DBText(page);
    DBTextClientName->setObjectName(QStringLiteral("DBTextClientName"));
    DBTextClientName->bind(&m.dsDN, QStringLiteral("ClientName"));
    DBTextClientName->setMinimumWidth(160);
    edit(DBEditInvoiceNo, "DBEditInvoiceNo", "InvoiceNo");
    wwDBLCShipTo = new ui::DBLookupCombo(page);
    wwDBLCShipTo->setObjectName(QStringLiteral("wwDBLCShipTo"));
    wwDBLCShipTo->bind(&m.dsDN, QStringLiteral("ShipTo"));
    setLookup(wwDBLCShipTo, &m_dsCShipTo, "ClientCode", LANG_KEY_IN("TfmDN", "wwDBLCDlgClientCode.Columns"));
    edit(DBEditShipToName, "DBEditShipToName", "ShipToName");
    edit(DBEditShipAdd1, "DBEditShipAdd1", "ShipAdd1");
    edit(DBEditShipAdd2, "DBEditShipAdd2", "ShipAdd2");
    edit(DBEditShipAdd3, "DBEditShipAdd3", "ShipAdd3");
    edit(DBEditShipTel, "DBEditShipTel", "ShipTel");
    edit(DBEditShipFax, "DBEditShipFax", "ShipFax");
    edit(DBEditContact, "DBEditContact", "Contact");
    DBNavigator1 = new ui::DBNavigator(page);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(&m.dsDN);
    addBrowseOnly(DBNavigator1);
    sbSearch = new QPushButton(page);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    sbSearch->setFocusPolicy(Qt::NoFocus);
    addBrowseOnly(sbSearch);
    connect(sbSearch, &QPushButton::clicked, this, [this] { SearchDeliveryNote1->trigger(); });

    auto* grid = new QGridLayout(page);
    const std::pair<QLabel*, QWidget*> left[] = {
        {caption("LabelDNNo", LANG_KEY_IN("TfmDN", "LabelDNNo.Caption")), DBEditDNNo},
        {caption("LabelClientCode", LANG_KEY_IN("TfmDN", "LabelClientCode.Caption")), wwDBLCDlgClientCode},
        {caption("LabelClientName", LANG_KEY_IN("TfmDN", "LabelClientName.Caption")), DBTextClientName},
        {caption("LabelInvoiceNo", LANG_KEY_IN("TfmDN", "LabelInvoiceNo.Caption")), DBEditInvoiceNo},
        {caption("LabelDNDate", LANG_KEY_IN("TfmDN", "LabelDNDate.Caption")), DBDateDNDate},
    };
    const std::pair<QLabel*, QWidget*> shipTo[] = {
        {caption("LabelShipTo", LANG_KEY_IN("TfmDN", "LabelShipTo.Caption")), wwDBLCShipTo},
        {caption("LabelShipToName", LANG_KEY_IN("TfmDN", "LabelShipToName.Caption")), DBEditShipToName},
        {caption("LabelShipAdd", LANG_KEY_IN("TfmDN", "LabelShipAdd.Caption")), DBEditShipAdd1},
        {nullptr, DBEditShipAdd2},
        {nullptr, DBEditShipAdd3},
        {caption("LabelShipTel", LANG_KEY_IN("TfmDN", "LabelShipTel.Caption")), DBEditShipTel},
        {caption("LabelShipFax", LANG_KEY_IN("TfmDN", "LabelShipFax.Caption")), DBEditShipFax},
        {caption("LabelContact", LANG_KEY_IN("TfmDN", "LabelContact.Caption")), DBEditContact},
    };
    int row = 0;
    for (auto [label, control] : left) {
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row++, 1);
    }
    auto* navigation = new QHBoxLayout;
    navigation->addWidget(DBNavigator1);
    navigation->addWidget(sbSearch);
    navigation->addStretch();
    grid->addLayout(navigation, row, 0, 1, 2);
    row = 0;
    for (auto [label, control] : shipTo) {
        if (label)
            grid->addWidget(label, row, 2);
        grid->addWidget(control, row++, 3);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);

    bindNumberField(DBEditDNNo);
    onEvent(DBEditDNNo, QEvent::MouseButtonDblClick, this, [this] { SearchDeliveryNote1->trigger(); });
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
    TdmMasterData& m = dm();
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsRemark"));
    auto edit = [&](ui::DBEdit*& e, const char* name, const char* field) {
        e = new ui::DBEdit(page);
        e->setObjectName(QLatin1String(name));
        e->bind(&m.dsDN, QLatin1String(field));
    };
    edit(DBEditRefNo, "DBEditRefNo", "RefNo");
    edit(DBEditPoNo, "DBEditPoNo", "PoNo");
    wwDBLCDriver = new ui::DBLookupCombo(page);
    wwDBLCDriver->setObjectName(QStringLiteral("wwDBLCDriver"));
    wwDBLCDriver->bind(&m.dsDN, QStringLiteral("Driver"));
    setLookup(wwDBLCDriver, &m.dsStaff, "StaffCode", LANG_KEY_IN("TfmDN", "wwDBLCDriver.Columns"));
    edit(DBEditShipVia, "DBEditShipVia", "ShipVia");
    DBMemoDNMemo = new ui::DBMemo(page);
    DBMemoDNMemo->setObjectName(QStringLiteral("DBMemoDNMemo"));
    DBMemoDNMemo->bind(&m.dsDN, QStringLiteral("DNMemo"));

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
    grid->setRowStretch(row - 1, 1);
    return page;
}

void TfmDN::buildMenu()
{
    QMenu* popup = popupMenu();
    PrintDeliveryNote1 = addCommand(QStringLiteral("PrintDeliveryNote1"), QString(), QKeySequence(Qt::Key_F10),
                                    [this] { printDeliveryNote(); });
    SearchDeliveryNote1 = addCommand(QStringLiteral("SearchDeliveryNote1"), QString(), {}, [this] { searchDocument(); });
    CopyfromInvoice1 = addCommand(QStringLiteral("CopyfromInvoice1"), QString(), QKeySequence(Qt::Key_F3),
                                  [this] { copyFromInvoice(); });
    m_languageMenu = popup->addMenu(QString());
    m_languageMenu->setObjectName(QStringLiteral("Lanauge1"));
    for (lang::Language language : lang::allLanguages) {
        QAction* item = m_languageMenu->addAction(lang::languageName(language));
        connect(item, &QAction::triggered, this, [language] { lang::translator().setLanguage(language); });
    }
    // Kept for the key the other entry windows have; notes are never re-saved.
    ResaveallInvocie1 = addCommand(QStringLiteral("ResaveallInvocie1"), QString(), QKeySequence(Qt::CTRL | Qt::Key_F9),
                                   [] {}, false);
    SaveDeliveryNote1 = addCommand(QStringLiteral("SaveDeliveryNote1"), QString(), QKeySequence(Qt::Key_F2), [this] {
        if (BitBtnSave->isEnabled())
            saveRecord();
    }, false);
    LoginasOtherUser1 = addCommand(QStringLiteral("LoginasOtherUser1"), QString(), QKeySequence(Qt::CTRL | Qt::Key_F1),
                                   [this] { logOnAsOtherUser(); });
}

void TfmDN::bindMasterShortcuts()
{
    TdmMasterData& m = dm();
    for (QWidget* control : {static_cast<QWidget*>(wwDBLCDlgClientCode), static_cast<QWidget*>(DBEditShipToName)})
        addMasterShortcut(control, QStringLiteral("TfmClient"), [this, &m] {
            header().field(u"ClientCode").setValue(m.taClient.field(u"ClientCode").value());
            header().field(u"Contact").setValue(m.taClient.field(u"Contact1").value());
        });
    addMasterShortcut(wwDBGrid1, QStringLiteral("TfmStock"), [this, &m] {
        db::Table& line = lines();
        if (!line.isEditing())
            line.edit();
        line.field(u"InventoryCode").setValue(m.taStock.field(u"StockCode").value());
        documents::takeStockItem(line, m.taStock);
        m_stockCell->taken();
        moveToLineColumn(ColQuantity);
    });
}

void TfmDN::retranslate()
{
    auto tr = [](const lang::Key& key) { return lang::text(key); };
    setWindowTitle(tr(LANG_KEY_IN("TfmDN", "Caption")));
    retranslateTexts();
    PageControl1->setTabText(0, tr(LANG_KEY_IN("TfmDN", "tsMain.Caption")));
    PageControl1->setTabText(1, tr(LANG_KEY_IN("TfmDN", "tsRemark.Caption")));
    const std::pair<QPushButton*, lang::Key> buttons[] = {
        {BitBtnAdd, LANG_KEY_IN("TfmDN", "BitBtnAdd.Caption")},
        {BitBtnEdit, LANG_KEY_IN("TfmDN", "BitBtnEdit.Caption")},
        {BitBtnDel, LANG_KEY_IN("TfmDN", "BitBtnDel.Caption")},
        {BitBtnCancel, LANG_KEY_IN("TfmDN", "BitBtnCancel.Caption")},
        {BitBtnSave, LANG_KEY_IN("TfmDN", "BitBtnSave.Caption")},
        {BitBtnClose, LANG_KEY_IN("TfmDN", "BitBtnClose.Caption")},
        {sbSearch, LANG_KEY_IN("TfmDN", "sbSearch.Caption")},
    };
    for (const auto& [button, key] : buttons)
        button->setText(tr(key));
    const std::pair<QAction*, lang::Key> actions[] = {
        {PrintDeliveryNote1, LANG_KEY_IN("TfmDN", "PrintDeliveryNote1.Caption")},
        {SearchDeliveryNote1, LANG_KEY_IN("TfmDN", "SearchDeliveryNote1.Caption")},
        {CopyfromInvoice1, LANG_KEY_IN("TfmDN", "CopyfromInvoice1.Caption")},
        {ResaveallInvocie1, LANG_KEY_IN("TfmDN", "ResaveallInvocie1.Caption")},
        {SaveDeliveryNote1, LANG_KEY_IN("TfmDN", "SaveDeliveryNote1.Caption")},
        {LoginasOtherUser1, LANG_KEY_IN("TfmDN", "LoginasOtherUser1.Caption")},
    };
    for (const auto& [action, key] : actions)
        action->setText(tr(key));
    m_languageMenu->setTitle(tr(LANG_KEY_IN("TfmDN", "Lanauge1.Caption")));
    // The column list again after each translation, so the grid shows the translated titles.
    wwDBGrid1->setColumnList(tr(gridColumnsKey));
}

// --- modes and defaults ---

void TfmDN::applyMode(bool editing)
{
    wwDBLCDlgClientCode->setEnabled(editing);
    dm().dsDNItem.setAutoEdit(editing);
    wwDBGrid1->setEditing(editing);
    PageControl1->setCurrentWidget(tsMain);
}

void TfmDN::setNewDocumentDefaults()
{
    header().field(u"DNDate").setDate(sys::today());
    focusPartnerLookup();
}

QWidget* TfmDN::numberEdit() const
{
    return DBEditDNNo;
}

void TfmDN::renumbered()
{
    dm().SumDNItems();
}

void TfmDN::focusPartnerLookup()
{
    PageControl1->setCurrentWidget(tsMain);
    wwDBLCDlgClientCode->setFocus(Qt::OtherFocusReason);
}

void TfmDN::focusNumberField()
{
    PageControl1->setCurrentWidget(tsMain);
    DBEditDNNo->setFocus(Qt::OtherFocusReason);
}

void TfmDN::focusDateField()
{
    PageControl1->setCurrentWidget(tsMain);
    DBDateDNDate->setFocus(Qt::OtherFocusReason);
}

void TfmDN::focusGrid()
{
    wwDBGrid1->setFocus(Qt::OtherFocusReason);
}

void TfmDN::focusLineGridColumn(int column)
{
    QMetaObject::invokeMethod(this, [this, column] { moveToLineColumn(column); }, Qt::QueuedConnection);
}

void TfmDN::moveToLineColumn(int column)
{
    wwDBGrid1->setFocus(Qt::OtherFocusReason);
    const QModelIndex current = wwDBGrid1->currentIndex();
    wwDBGrid1->setCurrentIndex(wwDBGrid1->model()->index(std::max(current.row(), 0), column));
}

void TfmDN::refuseAt(QWidget* control, const lang::Key& key)
{
    ui::messages().information(key);
    if (control)
        control->setFocus(Qt::OtherFocusReason);
    abort();
}

// --- checks ---

void TfmDN::ValidateDocument()
{
    if (header().field(u"ClientCode").asString().isEmpty())
        refuseAt(wwDBLCDlgClientCode, LANG_KEY("InputClient"));
    if (lines().isEmpty())
        refuseAt(wwDBGrid1, LANG_KEY("NoItem"));
}

bool TfmDN::findItem(const QString& code) const
{
    db::Table& stock = dm().taStock;
    if (stock.locate(QStringLiteral("StockCode"), {code}))
        return true;
    return UseBarCodeReader && stock.locate(QStringLiteral("StockBarCode"), {code});
}

// A typed code must name an item (with the reader on, by its code or bar code): the line keeps its
// code otherwise, so a note never lists an item the stock file does not know.
void TfmDN::checkStockCode(const QVariant& code) const
{
    const QString typed = code.toString();
    if (m_copying || !header().isEditing() || typed.isEmpty())
        return;
    db::Table& stock = dm().taStock;
    if (!stock.lookup(QStringLiteral("StockCode"), {typed}, QStringLiteral("StockCode")).isNull())
        return;
    if (UseBarCodeReader && !stock.lookup(QStringLiteral("StockBarCode"), {typed}, QStringLiteral("StockCode")).isNull())
        return;
    invalidStockCode();
}

// --- lines ---

void TfmDN::stockCodeExit(bool onward)
{
    if (!header().isEditing())
        return;
    db::Table& line = lines();
    db::Table& stock = dm().taStock;
    const QString code = line.field(u"InventoryCode").asString();
    const auto codeOrder = qScopeGuard([&stock] { stock.setIndexFields(QStringLiteral("StockCode")); });
    if (!findItem(code))
        invalidStockCode();
    // A scanned bar code stands for the item: the line keeps the item's own code.
    if (stock.field(u"StockCode").asString() != code)
        line.field(u"InventoryCode").setValue(stock.field(u"StockCode").value());
    documents::takeStockItem(line, stock);
    if (onward && !m_stockChosen)
        moveToLineColumn(ColName);
}

// --- ship-to ---

void TfmDN::fillShipTo(const QString& code)
{
    db::Table& shipTo = dm().taCShipTo;
    const auto codeOrder = qScopeGuard([&shipTo] { shipTo.setIndexFields(QStringLiteral("ClientCode")); });
    if (code.isEmpty() || !shipTo.locate(QStringLiteral("ClientCode"), {code}))
        return;
    db::Table& h = header();
    const std::pair<const char16_t*, const char16_t*> fields[] = {
        {u"ShipToName", u"EName"}, {u"ShipAdd1", u"EAdd1"}, {u"ShipAdd2", u"EAdd2"}, {u"ShipAdd3", u"EAdd3"},
        {u"Contact", u"Contact1"}, {u"ShipTel", u"Tel1"},   {u"ShipFax", u"Fax1"},
    };
    for (const auto& [to, from] : fields)
        h.field(to).setValue(shipTo.field(from).value());
}

void TfmDN::clientChosen()
{
    if (!header().isEditing())
        return;
    db::Table& clients = dm().taClient;
    const auto codeOrder = qScopeGuard([&clients] { clients.setIndexFields(QStringLiteral("ClientCode")); });
    const QString shipTo = clients.field(u"ShipTo").asString();
    header().field(u"ShipTo").setString(shipTo);
    fillShipTo(shipTo);
}

void TfmDN::shipToChosen()
{
    if (header().isEditing())
        fillShipTo(header().field(u"ShipTo").asString());
}

// --- copy from an invoice ---

void TfmDN::copyFromInvoice()
{
    if (!isEditing()) {
        ui::messages().error(LANG_KEY("NotInEdit"));
        abort();
    }
    TdmMasterData& m = dm();
    if (!m_invoices) {
        m_invoices = documents::localTable(m, QStringLiteral("taInvoice"), QStringLiteral("INVOICE.DB"), QStringLiteral("InvoiceNo"));
        m_invoices->onCalcFields = [](db::DataSet& ds) {
            const auto amount = [&ds](const char16_t* name) { return ds.field(name).asFloat(); };
            ds.field(u"Balance").setFloat(data::salesHeaderFigures({amount(u"ForeignItemTotal"), amount(u"DiscountAmount"),
                                                                    amount(u"DiscountAmount2"), amount(u"Deposit")})
                                              .balance);
        };
        m_dsInvoices = std::make_unique<db::DataSource>(m_invoices.get());
        m_invoiceLines = documents::localTable(m, QStringLiteral("taInvItem"), QStringLiteral("INVITEM.DB"),
                                           QStringLiteral("InvoiceNo;ItemNo"));
        m_invoiceLines->setMaster(m_dsInvoices.get(), QStringLiteral("InvoiceNo"));
    }
    // The invoices are read for this copy only, and closed however it ends.
    const auto close = qScopeGuard([this] {
        m_invoiceLines->close();
        m_invoices->close();
    });
    m_invoices->open();
    m_invoiceLines->open();

    ui::LookupDialog dialog(m_dsInvoices.get(), ui::parseColumnList(lang::text(LANG_KEY_IN("TfmDN", "wwLpDlgInv.Columns"))),
                            this);
    dialog.setObjectName(QStringLiteral("wwLpDlgInv"));
    dialog.setPointSize(10);
    if (!dialog.execute())
        return;
    const db::Table& invoice = *m_invoices;
    const QString number = invoice.field(u"InvoiceNo").asString();
    if (!ui::messages().ask(ui::MessageKind::Information, LANG_KEY("CopyInvoice"), number))
        return;

    db::Table& h = header();
    h.field(u"ClientCode").setValue(invoice.field(u"ClientCode").value());
    QString shipTo = invoice.field(u"ShipTo").asString();
    if (shipTo.isEmpty())
        shipTo = invoice.field(u"ClientCode").asString();
    h.field(u"ShipTo").setString(shipTo);
    fillShipTo(shipTo);
    h.field(u"RefNo").setValue(invoice.field(u"RefNo").value());
    h.field(u"PoNo").setValue(invoice.field(u"PONo").value());
    h.field(u"InvoiceNo").setString(number);
    h.field(u"ShipVia").setValue(invoice.field(u"ShipVia").value());
    h.field(u"DNMemo").setValue(invoice.field(u"InvoiceMemo").value());

    db::Table& line = lines();
    db::Table& from = *m_invoiceLines;
    m_copying = true;
    const auto copied = qScopeGuard([this] { m_copying = false; });
    try {
        for (from.first(); !from.eof(); from.next()) {
            line.append();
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
        throw;
    }
}

// --- print ---

void TfmDN::printDeliveryNote()
{
    if (isEditing())
        return;
    sales::PrintDeliveryNote(this, reports::reportContext(dm()));
}

void TfmDN::printAfterSave()
{
    if (ui::messages().confirm(LANG_KEY("PrintInvoice"), header().field(u"DNNo").asString()))
        printDeliveryNote();
}

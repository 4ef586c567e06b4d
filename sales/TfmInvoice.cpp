#include "sales/TfmInvoice.h"

#include "platform/sys/Clock.h"
#include "data/InvoiceCalc.h"
#include "data/dmMDataGlobals.h"
#include "platform/db/DatabaseError.h"
#include "platform/lang/Translator.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/DBLookupDialogCombo.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DBText.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/MessageService.h"
#include "masters/TDlgShowUnit.h"
#include "masters/TfmUnitPrice.h"
#include "documents/DocumentCopy.h"
#include "documents/DocumentDiscounts.h"
#include "documents/DocumentLineEntry.h"
#include "reports/ReportContext.h"
#include "sales/DocumentPrinting.h"

#include <QAction>
#include <cmath>
#include <QDate>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TfmInvoice* fmInvoice = nullptr;

using ui::onEvent;
using ui::onExit;

namespace {

using M = TdmMasterData;

// Grid columns by position, as the column list orders them.
enum Column { ColMarks, ColStockCode, ColName, ColQuantity, ColUnitPrice, ColDiscount, ColAmount };

const lang::Key gridColumnsKey = LANG_KEY_IN("TfmInvoice", "wwDBGrid1.Columns");

}  // namespace

SalesDocumentSettings TfmInvoice::invoiceSettings()
{
    SalesDocumentSettings p;
    documents::EntryWindowSettings& s = p.frame;
    s.fid = functionNumber;
    s.document = M::Document::Invoice;
    s.header = &M::taInvoice;
    s.headerSource = &M::dsInvoice;
    s.search = &M::taInvoiceSearch;
    s.lines = &M::taInvItem;
    s.numberField = QStringLiteral("InvoiceNo");
    s.numberCounter = QStringLiteral("InvoiceNo");
    s.numberFallback = QStringLiteral("I000001");
    s.journalField = QStringLiteral("ARJnlNo");
    s.journalCounter = QStringLiteral("ARVoucherNo");
    s.journalFallback = QStringLiteral("A000001");
    s.journalTable = QStringLiteral("ARJNL.DB");
    s.openItemTable = QStringLiteral("Arunpay.DB");
    s.paymentTable = QStringLiteral("ARPAID.DB");
    s.dateField = QStringLiteral("InvoiceDate");
    s.periodField = QStringLiteral("Period");
    s.dueDate = &M::CalcInvoiceDueDate;
    s.stockReason = QStringLiteral("Invoice");
    s.searchDialog = QStringLiteral("wwLDlgInvoice");
    s.searchColumns = LANG_KEY_IN("TfmInvoice", "wwLDlgInvoice.Columns");
    s.tables = {&M::taInvoice,  &M::taInvoiceSearch, &M::taInvItem,   &M::taClient,   &M::InvClient,
                &M::ClientSearch, &M::taTerms,       &M::taPayment,   &M::taStock,    &M::StockSearch,
                &M::taStockJnl, &M::taTax,           &M::taCompany,   &M::taSystemNo, &M::taCurrency,
                &M::taArJnl,    &M::taLastPrice,     &M::taStaff,     &M::taArUnpaid, &M::taPeriod,
                &M::taACDef,    &M::taCShipTo,       &M::taSoItem};
    s.resaveAll = true;
    s.resaveCaption = LANG_KEY("ResaveInvoiceNo");
    p.lineSource = &M::dsInvItem;
    p.searchSource = &M::dsInvoiceSearch;
    p.addressSource = &M::dsInvClient;
    p.otherLinesTable = QStringLiteral("taInvItem");
    p.otherLinesFile = QStringLiteral("INVITEM.DB");
    p.sumLines = &M::SumInvItems;
    p.discount1 = &M::CalcInvoiceDiscount;
    p.discount2 = &M::CalcInvoiceDiscount2;
    p.journalDiscount = &M::UpdateInvoiceJnlDiscount;
    p.lastPrice = &M::GetInvoiceLastPrice;
    p.print = &sales::PrintInvoice;
    p.caption = LANG_KEY_IN("TfmInvoice", "Caption");
    p.numberLabel = LANG_KEY_IN("TfmInvoice", "LabelInvoiceNo.Caption");
    p.printCaption = LANG_KEY_IN("TfmInvoice", "PrintInvoice1.Caption");
    p.searchCaption = LANG_KEY_IN("TfmInvoice", "SearchInvoice1.Caption");
    p.otherCopyCaption = LANG_KEY_IN("TfmInvoice", "OtherInvioce1.Caption");
    p.languageCaption = LANG_KEY_IN("TfmInvoice", "Lanauge1.Caption");
    p.resaveCaption = LANG_KEY_IN("TfmInvoice", "ResaveallInvocie1.Caption");
    p.saveCaption = LANG_KEY_IN("TfmInvoice", "SaveInvoice1.Caption");
    return p;
}

TfmInvoice::TfmInvoice(QWidget* owner) : TfmInvoice(invoiceSettings(), owner)
{
    setObjectName(QStringLiteral("fmInvoice"));
    fmInvoice = this;
}

TfmInvoice::TfmInvoice(SalesDocumentSettings settings, QWidget* owner)
    : documents::EntryWindow(settings.frame, owner), m_sales(std::move(settings))
{
    TdmMasterData& m = dm();

    PageControl1 = new QTabWidget(body());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tsMain = buildMainTab();
    tsDelivery = buildDeliveryTab();
    tsRemark = new QWidget;
    tsRemark->setObjectName(QStringLiteral("tsRemark"));
    DBMemoInvoiceMemo = new ui::DBMemo(tsRemark);
    DBMemoInvoiceMemo->setObjectName(QStringLiteral("DBMemoInvoiceMemo"));
    DBMemoInvoiceMemo->bind(&headerSource(), QStringLiteral("InvoiceMemo"));
    (new QVBoxLayout(tsRemark))->addWidget(DBMemoInvoiceMemo);
    PageControl1->addTab(tsMain, QString());
    PageControl1->addTab(tsDelivery, QString());
    PageControl1->addTab(tsRemark, QString());

    wwDBGrid1 = new ui::DBGrid(body());
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setDataSource(&lineSource());
    wwDBGrid1->setColumnEditor(QStringLiteral("InventoryCode"), [&m](QWidget* parent) {
        auto* stock = new ui::DBLookupDialogCombo(parent);
        stock->setObjectName(QStringLiteral("wwDBLCDlgStock"));
        stock->setLookup(&m.dsStock, QStringLiteral("StockCode"),
                         ui::parseColumnList(lang::text(LANG_KEY_IN("TfmInvoice", "wwDBLCDlgStock.Columns"))));
        stock->setDialog(QStringLiteral("wwDBLCDlgStock"), QString());
        // A typed code goes to the line's rules, which know bar codes and say "InvaildStockCode".
        stock->setLimitedToList(false);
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
    m_dataModuleCodeCheck = stockCode.onValidate;
    stockCode.onValidate = [this](db::Field& field, const QVariant& code) {
        if (m_dataModuleCodeCheck)
            m_dataModuleCodeCheck(field, code);
        refuseUnknownStockCode(code);
    };

    // Owned by the window, created once and released with it.
    DlgShowUnit = new TDlgShowUnit(&m.dsStock, this);
    fmUnitPrice = new TfmUnitPrice(&m.dsLastPrice, &m.dsStock, this);
    m_previousUnitPrice = m.unitPrice;
    m.unitPrice = fmUnitPrice;

    buildMenu();
    bindMasterShortcuts();
    retranslate();
    SetBrowseMode();
    resize(sizeHint().expandedTo(QSize(900, 620)));
}

TfmInvoice::~TfmInvoice()
{
    lines().field(u"InventoryCode").onValidate = m_dataModuleCodeCheck;
    if (dm().unitPrice == fmUnitPrice)
        dm().unitPrice = m_previousUnitPrice;
    if (fmInvoice == this)
        fmInvoice = nullptr;
}

db::DataSource& TfmInvoice::headerSource() const
{
    return dm().*settings().headerSource;
}

db::DataSource& TfmInvoice::lineSource() const
{
    return dm().*m_sales.lineSource;
}

void TfmInvoice::call(void (TdmMasterData::*rule)())
{
    if (rule)
        (dm().*rule)();
}

void TfmInvoice::bindMasterShortcuts()
{
    TdmMasterData& m = dm();
    db::Table& h = header();
    // The customer's code: the data module's code check fills the customer's defaults.
    for (QWidget* control : {static_cast<QWidget*>(wwDBLCDlgClientCode), static_cast<QWidget*>(DBEditClientEName),
                             static_cast<QWidget*>(wwDBLCShipTo)})
        addMasterShortcut(control, QStringLiteral("TfmClient"),
                          [&, this] {
                              h.field(u"ClientCode").setValue(m.taClient.field(u"ClientCode").value());
                              if (m_sales.takesClientDefaults)
                                  takeClientDefaults();
                          });
    addMasterShortcut(wwDBLCCurCode, QStringLiteral("TfmCurrency"), [&, this] {
        h.field(u"CurCode").setValue(m.taCurrency.field(u"CurCode").value());
        h.field(u"CurRate").setValue(m.taCurrency.field(u"CurRate").value());
        RecalcForeignPrices();
    });
    addMasterShortcut(wwDBLCSaleman, QStringLiteral("TfmStaff"),
                      [&] { h.field(u"Saleman").setValue(m.taStaff.field(u"StaffCode").value()); });
    addMasterShortcut(wwDBLCPaymentTerm, QStringLiteral("TfmTerms"), [&] {
        h.field(u"PaymentTerm").setValue(m.taTerms.field(u"TermsCode").value());
        call(settings().dueDate);
    });
    addMasterShortcut(wwDBLCPaymentMethod, QStringLiteral("TfmMethod"),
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

QWidget* TfmInvoice::buildMainTab()
{
    TdmMasterData& m = dm();
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsMain"));
    auto edit = [&](ui::DBEdit*& e, const char* name, db::DataSource* source, const char* field) {
        e = new ui::DBEdit(page);
        e->setObjectName(QLatin1String(name));
        e->bind(source, QLatin1String(field));
    };
    auto text = [&](ui::DBText*& t, const char* name, db::DataSource* source, const char* field) {
        t = new ui::DBText(page);
        t->setObjectName(QLatin1String(name));
        t->bind(source, QLatin1String(field));
        t->setMinimumWidth(120);
    };
    auto combo = [&](ui::DBLookupCombo*& c, const char* name, const char* field, db::DataSource* lookup,
                     const char* code, const lang::Key& columns) {
        c = new ui::DBLookupCombo(page);
        c->setObjectName(QLatin1String(name));
        c->bind(&headerSource(), QLatin1String(field));
        setLookup(c, lookup, code, columns);
    };
    edit(DBEditInvoiceNo, "DBEditInvoiceNo", &headerSource(), "InvoiceNo");
    DBDateInvoiceDate = new ui::DBDateEdit(page);
    DBDateInvoiceDate->setObjectName(QStringLiteral("DBDateInvoiceDate"));
    DBDateInvoiceDate->bind(&headerSource(), QStringLiteral("InvoiceDate"));
    wwDBLCDlgClientCode = new ui::DBLookupDialogCombo(page);
    wwDBLCDlgClientCode->setObjectName(QStringLiteral("wwDBLCDlgClientCode"));
    wwDBLCDlgClientCode->bind(&headerSource(), QStringLiteral("ClientCode"));
    setLookup(wwDBLCDlgClientCode, &m.dsClient, "ClientCode", LANG_KEY_IN("TfmInvoice", "wwDBLCDlgClientCode.Columns"));
    wwDBLCDlgClientCode->setDialog(QStringLiteral("wwDBLCDlgClientCode"), QString());
    edit(DBEditClientEName, "DBEditClientEName", &headerSource(), "ClientEName");
    text(DBTextEAdd1, "DBTextEAdd1", &(m.*m_sales.addressSource), "EAdd1");
    text(DBTextEAdd2, "DBTextEAdd2", &(m.*m_sales.addressSource), "EAdd2");
    edit(DBEditContact, "DBEditContact", &headerSource(), "Contact");
    text(DBTextTelNo, "DBTextTelNo", &headerSource(), "TelNo");
    combo(wwDBLCCurCode, "wwDBLCCurCode", "CurCode", &m.dsCurrency, "CurCode", LANG_KEY_IN("TfmInvoice", "wwDBLCCurCode.Columns"));
    edit(DBEditCurRate, "DBEditCurRate", &headerSource(), "CurRate");
    edit(DBEditRefNo, "DBEditRefNo", &headerSource(), "RefNo");
    edit(DBEditShipVia, "DBEditShipVia", &headerSource(), "ShipVia");
    edit(DBEditARJnlNo, "DBEditARJnlNo", &headerSource(), "ARJnlNo");
    DBEditARJnlNo->setAlwaysReadOnly(true);
    combo(wwDBLCSaleman, "wwDBLCSaleman", "Saleman", &m.dsStaff, "StaffCode", LANG_KEY_IN("TfmInvoice", "wwDBLCSaleman.Columns"));
    combo(wwDBLCPaymentTerm, "wwDBLCPaymentTerm", "PaymentTerm", &m.dsTerms, "TermsCode",
          LANG_KEY_IN("TfmInvoice", "wwDBLCPaymentTerm.Columns"));
    combo(wwDBLCPaymentMethod, "wwDBLCPaymentMethod", "PaymentMethod", &m.dsPayment, "PaymentMethodCode",
          LANG_KEY_IN("TfmInvoice", "wwDBLCPaymentMethod.Columns"));
    DBNavigator1 = new ui::DBNavigator(page);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(&headerSource());
    addBrowseOnly(DBNavigator1);
    sbSearch = new QPushButton(page);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    sbSearch->setFocusPolicy(Qt::NoFocus);
    addBrowseOnly(sbSearch);
    connect(sbSearch, &QPushButton::clicked, this, [this] { SearchInvoice1->trigger(); });

    auto* grid = new QGridLayout(page);
    const std::pair<QLabel*, QWidget*> left[] = {
        {caption("LabelInvoiceNo", m_sales.numberLabel), DBEditInvoiceNo},
        {caption("LabelClientCode", LANG_KEY_IN("TfmInvoice", "LabelClientCode.Caption")), wwDBLCDlgClientCode},
        {caption("LabelClientEName", LANG_KEY_IN("TfmInvoice", "LabelClientEName.Caption")), DBEditClientEName},
        {caption("LabelAddress", LANG_KEY_IN("TfmInvoice", "LabelAddress.Caption")), DBTextEAdd1},
        {nullptr, DBTextEAdd2},
        {caption("LabelContact", LANG_KEY_IN("TfmInvoice", "LabelContact.Caption")), DBEditContact},
        {caption("LabelTelNo", LANG_KEY_IN("TfmInvoice", "LabelTelNo.Caption")), DBTextTelNo},
    };
    const std::pair<QLabel*, QWidget*> right[] = {
        {caption("LabelInvoiceDate", LANG_KEY_IN("TfmInvoice", "LabelInvoiceDate.Caption")), DBDateInvoiceDate},
        {caption("LabelCurCode", LANG_KEY_IN("TfmInvoice", "LabelCurCode.Caption")), wwDBLCCurCode},
        {caption("LabelCurRate", LANG_KEY_IN("TfmInvoice", "LabelCurRate.Caption")), DBEditCurRate},
        {caption("LabelRefNo", LANG_KEY_IN("TfmInvoice", "LabelRefNo.Caption")), DBEditRefNo},
        {caption("LabelShipVia", LANG_KEY_IN("TfmInvoice", "LabelShipVia.Caption")), DBEditShipVia},
        {caption("LabelARJnlNo", LANG_KEY_IN("TfmInvoice", "LabelARJnlNo.Caption")), DBEditARJnlNo},
        {caption("LabelSaleman", LANG_KEY_IN("TfmInvoice", "LabelSaleman.Caption")), wwDBLCSaleman},
        {caption("LabelPaymentTerm", LANG_KEY_IN("TfmInvoice", "LabelPaymentTerm.Caption")), wwDBLCPaymentTerm},
        {caption("LabelPaymentMethod", LANG_KEY_IN("TfmInvoice", "LabelPaymentMethod.Caption")), wwDBLCPaymentMethod},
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
    onExit(DBDateInvoiceDate, this, [this] { dateExit(); });
    onExit(wwDBLCDlgClientCode, this, [this] { clientExit(); });
    onExit(DBEditCurRate, this, [this] {
        if (header().isEditing())
            RecalcForeignPrices();
    });
    connect(wwDBLCCurCode, &ui::LookupEdit::closeUp, this, [this](bool chosen) {
        ui::guarded(this, [&] {
            if (!chosen || !header().isEditing())
                return;
            header().field(u"CurRate").setValue(dm().taCurrency.field(u"CurRate").value());
            RecalcForeignPrices();
        });
    });
    connect(wwDBLCPaymentTerm, &ui::LookupEdit::closeUp, this, [this](bool chosen) {
        ui::guarded(this, [&] {
            if (chosen && header().isEditing())
                call(settings().dueDate);
        });
    });
    if (m_sales.takesClientDefaults)
        connect(wwDBLCDlgClientCode, &ui::LookupEdit::closeUp, this, [this](bool chosen) {
            ui::guarded(this, [&] {
                if (chosen && header().isEditing())
                    takeClientDefaults();
            });
        });
    return page;
}

QWidget* TfmInvoice::buildDeliveryTab()
{
    TdmMasterData& m = dm();
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsDelivery"));
    auto edit = [&](ui::DBEdit*& e, const char* name, const char* field) {
        e = new ui::DBEdit(page);
        e->setObjectName(QLatin1String(name));
        e->bind(&headerSource(), QLatin1String(field));
    };
    auto text = [&](ui::DBText*& t, const char* name, const char* field) {
        t = new ui::DBText(page);
        t->setObjectName(QLatin1String(name));
        t->bind(&headerSource(), QLatin1String(field));
        t->setMinimumWidth(120);
    };
    wwDBLCShipTo = new ui::DBLookupCombo(page);
    wwDBLCShipTo->setObjectName(QStringLiteral("wwDBLCShipTo"));
    wwDBLCShipTo->bind(&headerSource(), QStringLiteral("ShipTo"));
    setLookup(wwDBLCShipTo, &m.dsClientSearch, "ClientCode", LANG_KEY_IN("TfmInvoice", "wwDBLCDlgClientCode.Columns"));
    edit(DBEditJnlText, "DBEditJnlText", "JnlText");
    text(DBTextShipToName1, "DBTextShipToName1", m_sales.shipToNameField.toLatin1().constData());
    text(DBTextShipToAdd1, "DBTextShipToAdd1", "ShipToAdd1");
    text(DBTextShipToAdd2, "DBTextShipToAdd2", "ShipToAdd2");
    text(DBTextShipToAdd3, "DBTextShipToAdd3", "ShipToAdd3");
    text(DBTextShipToTel, "DBTextShipToTel", "ShipToTel");
    text(DBTextShipToContact, "DBTextShipToContact", "ShipToContact");
    edit(DBEditPONo, "DBEditPONo", "PONo");
    edit(DBEditQuotationCode, "DBEditQuotationCode", "QuotationCode");
    edit(DBEditOrderNo, "DBEditOrderNo", "OrderNo");

    auto* grid = new QGridLayout(page);
    const std::pair<QLabel*, QWidget*> left[] = {
        {caption("LabelShipTo", LANG_KEY_IN("TfmInvoice", "LabelShipTo.Caption")), wwDBLCShipTo},
        {caption("LabelShipToName", LANG_KEY_IN("TfmInvoice", "LabelShipToName.Caption")), DBTextShipToName1},
        {caption("LabelShipToAdd", LANG_KEY_IN("TfmInvoice", "LabelAddress.Caption")), DBTextShipToAdd1},
        {nullptr, DBTextShipToAdd2},
        {nullptr, DBTextShipToAdd3},
        {caption("LabelShipToTel", LANG_KEY_IN("TfmInvoice", "LabelTelNo.Caption")), DBTextShipToTel},
        {caption("LabelShipToContact", LANG_KEY_IN("TfmInvoice", "LabelContact.Caption")), DBTextShipToContact},
    };
    const std::pair<QLabel*, QWidget*> right[] = {
        {caption("LabelJnlText", LANG_KEY_IN("TfmInvoice", "LabelJnlText.Caption")), DBEditJnlText},
        {caption("LabelPONo", LANG_KEY_IN("TfmInvoice", "LabelPONo.Caption")), DBEditPONo},
        {caption("LabelQuotationCode", LANG_KEY_IN("TfmInvoice", "LabelQuotationCode.Caption")), DBEditQuotationCode},
        {caption("LabelOrderNo", LANG_KEY_IN("TfmInvoice", "LabelOrderNo.Caption")), DBEditOrderNo},
    };
    int row = 0;
    for (auto [label, control] : left) {
        if (label)
            grid->addWidget(label, row, 0);
        grid->addWidget(control, row++, 1);
    }
    row = 0;
    for (auto [label, control] : right) {
        grid->addWidget(label, row, 2);
        grid->addWidget(control, row++, 3);
    }
    grid->setRowStretch(7, 1);
    return page;
}

QWidget* TfmInvoice::buildTotals()
{
    TdmMasterData& m = dm();
    auto* panel = new QWidget(body());
    panel->setObjectName(QStringLiteral("PanelTotals"));
    auto edit = [&](ui::DBEdit*& e, const char* name, const char* field) {
        e = new ui::DBEdit(panel);
        e->setObjectName(QLatin1String(name));
        e->bind(&headerSource(), QLatin1String(field));
        e->setMinimumWidth(80);
    };
    auto text = [&](ui::DBText*& t, const char* name, const char* field) {
        t = new ui::DBText(panel);
        t->setObjectName(QLatin1String(name));
        t->bind(&headerSource(), QLatin1String(field));
        t->setMinimumWidth(90);
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    };
    text(DBTextTaxAmount, "DBTextTaxAmount", "TaxAmount");
    edit(DBEditDiscountRate, "DBEditDiscountRate", "DiscountRate");
    edit(DBEditDiscountAmount, "DBEditDiscountAmount", "DiscountAmount");
    edit(DBEditDiscountRate2, "DBEditDiscountRate2", "DiscountRate2");
    edit(DBEditDiscountAmount2, "DBEditDiscountAmount2", "DiscountAmount2");
    edit(DBEditDeposit, "DBEditDeposit", "Deposit");
    text(DBTextBalance, "DBTextBalance", "Balance");

    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(caption("LabelTaxAmount", LANG_KEY_IN("TfmInvoice", "LabelTaxAmount.Caption")), 0, 0);
    grid->addWidget(DBTextTaxAmount, 0, 1);
    grid->addWidget(caption("LabelDiscount1", LANG_KEY_IN("TfmInvoice", "LabelDiscount1.Caption")), 0, 2);
    grid->addWidget(DBEditDiscountRate, 0, 3);
    grid->addWidget(DBEditDiscountAmount, 0, 4);
    grid->addWidget(caption("LabelDeposit", LANG_KEY_IN("TfmInvoice", "LabelDeposit.Caption")), 0, 5);
    grid->addWidget(DBEditDeposit, 0, 6);
    grid->addWidget(caption("LabelDiscount2", LANG_KEY_IN("TfmInvoice", "LabelDiscount2.Caption")), 1, 2);
    grid->addWidget(DBEditDiscountRate2, 1, 3);
    grid->addWidget(DBEditDiscountAmount2, 1, 4);
    grid->addWidget(caption("LabelBalance", LANG_KEY_IN("TfmInvoice", "LabelBalance.Caption")), 1, 5);
    grid->addWidget(DBTextBalance, 1, 6);

    onExit(DBEditDiscountRate, this, [this] { discountRate1Exit(); });
    onExit(DBEditDiscountAmount, this, [this] { discountAmount1Exit(); });
    onExit(DBEditDiscountRate2, this, [this] { discountRate2Exit(); });
    onExit(DBEditDiscountAmount2, this, [this] { discountAmount2Exit(); });
    return panel;
}

void TfmInvoice::buildMenu()
{
    QMenu* popup = popupMenu();
    PrintInvoice1 = addCommand(QStringLiteral("PrintInvoice1"), QString(), QKeySequence(Qt::Key_F10), [this] { printInvoice(); });
    SearchInvoice1 = addCommand(QStringLiteral("SearchInvoice1"), QString(), {}, [this] { searchDocument(); });
    m_copyMenu = popup->addMenu(QString());
    m_copyMenu->setObjectName(QStringLiteral("Copyfrom1"));
    m_copyMenu->menuAction()->setVisible(m_sales.copyMenuShown);
    Quotation1 = addCommand(m_copyMenu, QStringLiteral("Quotation1"), QString(), QKeySequence(Qt::CTRL | Qt::Key_Q),
                            [this] { copyFromQuotation(); });
    SalesOrder1 = addCommand(m_copyMenu, QStringLiteral("SalesOrder1"), QString(), QKeySequence(Qt::CTRL | Qt::Key_O),
                             [this] { copyFromSalesOrder(); });
    OtherInvioce1 = addCommand(m_copyMenu, QStringLiteral("OtherInvioce1"), QString(), QKeySequence(Qt::CTRL | Qt::Key_I),
                               [this] { copyFromOtherInvoice(); });
    m_languageMenu = popup->addMenu(QString());
    m_languageMenu->setObjectName(QStringLiteral("Lanauge1"));
    for (lang::Language language : lang::allLanguages) {
        QAction* item = m_languageMenu->addAction(lang::languageName(language));
        connect(item, &QAction::triggered, this, [language] { lang::translator().setLanguage(language); });
    }
    ResaveallInvocie1 = addCommand(QStringLiteral("ResaveallInvocie1"), QString(), QKeySequence(Qt::CTRL | Qt::Key_F9),
                                   [this] { resaveAllDocuments(); }, false);
    SaveInvoice1 = addCommand(QStringLiteral("SaveInvoice1"), QString(), QKeySequence(Qt::Key_F2), [this] {
        if (BitBtnSave->isEnabled())
            saveRecord();
    }, false);
    LoginasOtherUser1 = m_sales.loginCommand
        ? addCommand(QStringLiteral("LoginasOtherUser1"), QString(), QKeySequence(Qt::CTRL | Qt::Key_F1),
                     [this] { logOnAsOtherUser(); })
        : nullptr;
}

void TfmInvoice::retranslate()
{
    auto tr = [](const lang::Key& key) { return lang::text(key); };
    setWindowTitle(tr(m_sales.caption));
    retranslateTexts();
    PageControl1->setTabText(0, tr(LANG_KEY_IN("TfmInvoice", "tsMain.Caption")));
    PageControl1->setTabText(1, tr(LANG_KEY_IN("TfmInvoice", "tsDelivery.Caption")));
    PageControl1->setTabText(2, tr(LANG_KEY_IN("TfmInvoice", "tsRemark.Caption")));
    const std::pair<QPushButton*, lang::Key> buttons[] = {
        {BitBtnAdd, LANG_KEY_IN("TfmInvoice", "BitBtnAdd.Caption")},
        {BitBtnEdit, LANG_KEY_IN("TfmInvoice", "BitBtnEdit.Caption")},
        {BitBtnDel, LANG_KEY_IN("TfmInvoice", "BitBtnDel.Caption")},
        {BitBtnCancel, LANG_KEY_IN("TfmInvoice", "BitBtnCancel.Caption")},
        {BitBtnSave, LANG_KEY_IN("TfmInvoice", "BitBtnSave.Caption")},
        {BitBtnClose, LANG_KEY_IN("TfmInvoice", "BitBtnClose.Caption")},
        {sbSearch, LANG_KEY_IN("TfmInvoice", "sbSearch.Caption")},
    };
    for (const auto& [button, key] : buttons)
        button->setText(tr(key));
    const std::pair<QAction*, lang::Key> actions[] = {
        {PrintInvoice1, m_sales.printCaption},
        {SearchInvoice1, m_sales.searchCaption},
        {Quotation1, LANG_KEY_IN("TfmInvoice", "Quotation1.Caption")},
        {SalesOrder1, LANG_KEY_IN("TfmInvoice", "SalesOrder1.Caption")},
        {OtherInvioce1, m_sales.otherCopyCaption},
        {ResaveallInvocie1, m_sales.resaveCaption},
        {SaveInvoice1, m_sales.saveCaption},
        {LoginasOtherUser1, LANG_KEY_IN("TfmInvoice", "LoginasOtherUser1.Caption")},
    };
    for (const auto& [action, key] : actions)
        if (action)
            action->setText(tr(key));
    m_copyMenu->setTitle(tr(LANG_KEY_IN("TfmInvoice", "Copyfrom1.Caption")));
    m_languageMenu->setTitle(tr(m_sales.languageCaption));
    // The column list again after each translation, so the grid shows the translated titles.
    wwDBGrid1->setColumnList(tr(gridColumnsKey));
}

// --- modes and defaults ---

void TfmInvoice::applyMode(bool editing)
{
    wwDBLCDlgClientCode->setEnabled(editing);
    wwDBLCShipTo->setEnabled(editing);
    lineSource().setAutoEdit(editing);
    wwDBGrid1->setEditing(editing);
    PageControl1->setCurrentWidget(tsMain);
}

void TfmInvoice::setNewDocumentDefaults()
{
    TdmMasterData& m = dm();
    db::Table& h = header();
    h.field(u"CurCode").setValue(m.taCompany.field(u"CurCode").value());
    h.field(u"CurRate").setFloat(1.0);
    h.field(u"PaymentTerm").setValue(m.taTerms.field(u"TermsCode").value());
    h.field(u"PaymentMethod").setValue(m.taPayment.field(u"PaymentMethodCode").value());
    h.field(u"Deposit").setFloat(0);
    h.field(u"InvoiceDate").setDate(sys::today());
    call(settings().dueDate);
    focusPartnerLookup();
}

QWidget* TfmInvoice::numberEdit() const
{
    return DBEditInvoiceNo;
}

void TfmInvoice::renumbered()
{
    call(m_sales.sumLines);
    call(m_sales.discount1);
    call(m_sales.discount2);
}

void TfmInvoice::focusPartnerLookup()
{
    PageControl1->setCurrentWidget(tsMain);
    wwDBLCDlgClientCode->setFocus(Qt::OtherFocusReason);
}

void TfmInvoice::focusNumberField()
{
    PageControl1->setCurrentWidget(tsMain);
    DBEditInvoiceNo->setFocus(Qt::OtherFocusReason);
}

void TfmInvoice::focusDateField()
{
    PageControl1->setCurrentWidget(tsMain);
    DBDateInvoiceDate->setFocus(Qt::OtherFocusReason);
}

void TfmInvoice::focusGrid()
{
    wwDBGrid1->setFocus(Qt::OtherFocusReason);
}

void TfmInvoice::focusLineGridColumn(int column)
{
    // The data module asks from inside a field's check: the move waits until the field holds its value,
    // since entering the quantity column asks for the quantity of the item now in the line.
    QMetaObject::invokeMethod(this, [this, column] { moveToLineColumn(column); }, Qt::QueuedConnection);
}

void TfmInvoice::moveToLineColumn(int column)
{
    wwDBGrid1->setFocus(Qt::OtherFocusReason);
    const QModelIndex current = wwDBGrid1->currentIndex();
    wwDBGrid1->setCurrentIndex(wwDBGrid1->model()->index(std::max(current.row(), 0), column));
}

void TfmInvoice::refuseAt(QWidget* control, const lang::Key& key, bool warning)
{
    warning ? ui::messages().warning(key) : ui::messages().information(key);
    if (control)
        control->setFocus(Qt::OtherFocusReason);
    abort();
}

// --- checks ---

void TfmInvoice::ValidateDocument()
{
    db::Table& h = header();
    const bool writing = h.isEditing();
    if (writing)
        requireCurrency();
    if (writing && h.field(u"ClientCode").asString().isEmpty())
        refuseAt(wwDBLCDlgClientCode, LANG_KEY("InputClient"));
    if (lines().isEmpty())
        refuseAt(wwDBGrid1, LANG_KEY("NoItem"));
    const QVariant active = dm().taClient.lookup(QStringLiteral("ClientCode"), {h.field(u"ClientCode").value()},
                                                 QStringLiteral("Active"));
    if (m_sales.warnInactiveClient && !active.isNull() && !active.toBool())
        refuseAt(wwDBLCDlgClientCode, LANG_KEY("NotActive"), true);
    // A line whose item is not in the stock file would move no stock.
    if (const QVariant unknownItem = documents::lineWithUnknownItem(lines(), dm().taStock); !unknownItem.isNull()) {
        lines().locate(QStringLiteral("ItemNo"), {unknownItem});
        ui::messages().error(LANG_KEY("InvaildStockCode"));
        moveToLineColumn(ColStockCode);
        abort();
    }
}

void TfmInvoice::refuseUnknownStockCode(const QVariant& code)
{
    const QString typed = code.toString();
    if (UseBarCodeReader || !header().isEditing() || typed.isEmpty() || typed == dm().OldStockCode)
        return;
    if (dm().taStock.lookup(QStringLiteral("StockCode"), {typed}, QStringLiteral("StockCode")).isNull())
        throw std::runtime_error(lang::text(LANG_KEY("InvaildStockCode")).toStdString());
}

void TfmInvoice::requireCurrency()
{
    // Lines are priced at the invoice's rate, and a rate of 0 is no rate.
    const db::Table& h = header();
    if (h.field(u"CurCode").asString().isEmpty() || h.field(u"CurRate").asFloat() == 0)
        refuseAt(wwDBLCCurCode, LANG_KEY("InputCur"));
}

void TfmInvoice::clientExit()
{
    if (!m_sales.warnInactiveClient || !header().isEditing() || header().field(u"ClientCode").asString().isEmpty())
        return;
    const QVariant active = dm().taClient.lookup(QStringLiteral("ClientCode"), {header().field(u"ClientCode").value()},
                                                 QStringLiteral("Active"));
    if (!active.isNull() && !active.toBool()) {
        ui::messages().warning(LANG_KEY("NotActive"));
        focusPartnerLookup();
    }
}

void TfmInvoice::takeClientDefaults()
{
    TdmMasterData& m = dm();
    db::Table& h = header();
    db::Table& client = m.taClient;
    if (!client.locate(QStringLiteral("ClientCode"), {h.field(u"ClientCode").value()}))
        return;
    for (auto [to, from] : {std::pair{u"CurCode", u"CurCode"}, {u"ClientEName", u"EName"}, {u"PaymentTerm", u"PaymentTerm"},
                            {u"PaymentMethod", u"PaymentMethod"}, {u"Saleman", u"Salesman"}, {u"ShipTo", u"ShipTo"},
                            {u"DiscountRate", u"DiscountRate"}, {u"Contact", u"Contact1"}})
        h.field(to).setValue(client.field(from).value());
    client.setIndexFields(QStringLiteral("ClientCode"));
    ApplyCurrencyRate();
    call(settings().dueDate);
}

// --- lines ---

void TfmInvoice::enterLineColumn(int column)
{
    const int previous = std::exchange(m_gridColumn, column);
    if (!header().isEditing() || previous == column || column != ColQuantity)
        return;
    ui::guarded(this, [&] { quantityEntry(); });
}

void TfmInvoice::stockCodeExit(bool onward)
{
    if (!header().isEditing())
        return;
    db::Table& line = lines();
    db::Table& stock = dm().taStock;
    const QString code = line.field(u"InventoryCode").asString();
    if (FoundByBarCode) {
        FoundByBarCode = false;
        if (stock.locate(QStringLiteral("StockBarCode"), {code})) {
            if (!line.isEditing())
                line.edit();
            line.field(u"InventoryCode").setValue(stock.field(u"StockCode").value());
        }
        return;
    }
    if (code.isEmpty())
        return;
    // With the reader on, the line's rules have put the stock table on the item already.
    if (!(UseBarCodeReader && stock.field(u"StockCode").asString() == code) &&
        !stock.locate(QStringLiteral("StockCode"), {code}))
        throw std::runtime_error(lang::text(LANG_KEY("InvaildStockCode")).toStdString());
    documents::takeStockItem(line, stock);
    stock.setIndexFields(QStringLiteral("StockCode"));
    if (onward)
        moveToLineColumn(ColQuantity);
}

void TfmInvoice::quantityEntry()
{
    if (!header().isEditing())
        return;
    requireCurrency();
    if (documents::enterLineQuantity(
            *DlgShowUnit, lines(), dm().taStock, [this] { moveToLineColumn(ColUnitPrice); },
            [this] { return dm().lineInRange(settings().document, lines()); }) ==
        documents::LineQuantity::OfItem)
        call(m_sales.lastPrice);
}

// --- discounts (total = ForeignItemTotal) ---

documents::DiscountRules TfmInvoice::discountRules()
{
    return {[this] { call(m_sales.discount1); }, [this] { call(m_sales.discount2); },
            [this] { call(m_sales.journalDiscount); }};
}

void TfmInvoice::discountRate1Exit()
{
    documents::discountRate1Exit(header(), discountRules());
}

void TfmInvoice::discountAmount1Exit()
{
    documents::discountAmount1Exit(header(), discountRules());
}

void TfmInvoice::discountRate2Exit()
{
    documents::discountRate2Exit(header(), discountRules());
}

void TfmInvoice::discountAmount2Exit()
{
    documents::discountAmount2Exit(header(), discountRules());
}

// --- copies ---

namespace {

bool isTextLine(const db::DataSet& line)
{
    return line.field(u"InventoryCode").asString().isEmpty() && line.field(u"Qty").asFloat() == 0;
}

double outstanding(const db::DataSet& orderLine)
{
    // The data module's view of the order line counts what the lines of this invoice, not yet saved,
    // have shipped already: an order copied twice is not invoiced twice. A sales return ships nothing
    // and does not open the order lines: the order line's own figure holds then.
    db::Table& orders = dmMasterData->taSoItem;
    const QVariant shipped = !orders.active() ? QVariant() : orders.lookup(
        QStringLiteral("OrderNo;ItemNo"), {orderLine.field(u"OrderNo").value(), orderLine.field(u"ItemNo").value()},
        QStringLiteral("ShipedQty"));
    return orderLine.field(u"Qty").asFloat() - (shipped.isNull() ? orderLine.field(u"ShipedQty").asFloat() : shipped.toDouble());
}

// The outstanding quantity of an order line in the units it was priced in; a text line has none.
void fillOrderQuantities(db::DataSet& line, const db::DataSet& order)
{
    double qty = 0, large = 0, small = 0, unitQty = 0;
    if (!isTextLine(order)) {
        qty = outstanding(order);
        const bool largeUnitPriced = order.field(u"UnitQty").asFloat() != order.field(u"Qty").asFloat();
        const double perLarge = order.field(u"QtyPerLargeUnit").asFloat();
        if (largeUnitPriced && perLarge > 0 && perLarge != 1) {
            large = std::trunc(qty / perLarge);
            small = large != 0 ? std::trunc(qty - perLarge * large) : qty;
            unitQty = large;
        } else if (largeUnitPriced) {
            small = qty;   // a quantity per large unit of 0 or less, or 1, prices in small units
        } else {
            unitQty = small = qty;
        }
        line.field(u"UnitPrice").setValue(order.field(u"UnitPrice").value());
    }
    line.field(u"Qty").setFloat(qty);
    line.field(u"UnitQty").setFloat(unitQty);
    line.field(u"LargeQty").setFloat(large);
    line.field(u"SmallQty").setFloat(small);
}

}  // namespace

void TfmInvoice::makeLocalSource(LocalCopySource& source, const QString& documents, const QString& file,
                                 const QString& key, const QString& lines, const QString& linesFile)
{
    if (source.documents)
        return;
    source.documents = documents::localTable(dm(), documents, file, key);
    source.documents->onCalcFields = [](db::DataSet& ds) {
        const auto amount = [&ds](const char16_t* name) { return ds.field(name).asFloat(); };
        ds.field(u"Balance").setFloat(
            data::salesHeaderFigures({amount(u"ForeignItemTotal"), amount(u"DiscountAmount"), amount(u"DiscountAmount2"),
                                      amount(u"Deposit")})
                .balance);
    };
    source.source = std::make_unique<db::DataSource>(source.documents.get());
    source.lines = documents::localTable(dm(), lines, linesFile, key);
    source.lines->setMaster(source.source.get(), key);
}

void TfmInvoice::copyFrom(const documents::CopySource& source)
{
    // The source's payment term came in after the customer's: the due date follows it.
    if (documents::copyDocument(this, header(), lines(), source))
        call(settings().dueDate);
}

void TfmInvoice::copyFromQuotation()
{
    documents::CopiedFields lineFields = {"InventoryCode", "InventoryName", "Qty", "UnitQty", "LargeQty", "SmallQty",
                                                "SmallUnit", "LargeUnit", "UnitPrice", "CostPrice", "ForCostPrice",
                                                "TotalCost", "ForTotalCost"};
    if (m_sales.quotationLineDiscounts)
        lineFields.insert(lineFields.end(), {"ItemDiscount", "ItemDiscountAmount", {"Marks", "ItemRemark"}});
    makeLocalSource(m_quotations, QStringLiteral("taQuot"), QStringLiteral("quot.DB"), QStringLiteral("QuotNo"),
                    QStringLiteral("taQuotItem"), QStringLiteral("quotitem.DB"));
    copyFrom({.documents = m_quotations.source.get(),
                         .lines = m_quotations.lines.get(),
                         .numberField = QStringLiteral("QuotNo"),
                         .dialogName = QStringLiteral("wwLpDlgQuot"),
                         .columns = LANG_KEY_IN("TfmInvoice", "wwLpDlgQuot.Columns"),
                         .upperCaseSearch = true,
                         .question = LANG_KEY("CopyQuot"),
                         .headerFields = {{"QuotationCode", "QuotNo"}, "ClientCode", {"ClientEName", "ClientName"}, "Contact",
                                          "RefNo", "CurCode", "CurRate", "Saleman", "PaymentTerm", "PaymentMethod", "ShipVia",
                                          "DiscountRate", "DiscountRate2", {"InvoiceMemo", "OrderMemo"}},
                         .lineFields = std::move(lineFields),
                         .ownTables = {m_quotations.documents.get(), m_quotations.lines.get()}});
}

void TfmInvoice::copyFromSalesOrder()
{
    makeLocalSource(m_salesOrders, QStringLiteral("taSO"), QStringLiteral("SO.db"), QStringLiteral("OrderNo"),
                    QStringLiteral("taSoItem"), QStringLiteral("soitem.DB"));
    copyFrom({.documents = m_salesOrders.source.get(),
                         .lines = m_salesOrders.lines.get(),
                         .numberField = QStringLiteral("OrderNo"),
                         .dialogName = QStringLiteral("wwLpDlgSO"),
                         .columns = LANG_KEY_IN("TfmInvoice", "wwLpDlgSO.Columns"),
                         .question = LANG_KEY("CopyOrder"),
                         .headerFields = {"ClientCode", "ShipTo", "ClientEName", "Contact", "RefNo", {"PONo", "PoNo"}, "OrderNo",
                                          "QuotationCode", "CurCode", "CurRate", "Saleman", "PaymentTerm", "PaymentMethod",
                                          "ShipVia", "DiscountRate", "DiscountRate2", {"InvoiceMemo", "OrderMemo"}},
                         // The order link: posting the line raises the order line's shipped quantity.
                         .lineFields = {{"Marks", "ItemRemark"}, {"OrderItemNo", "ItemNo"}, "OrderNo", "InventoryCode",
                                        "InventoryName", "SmallUnit", "LargeUnit", "CostPrice", "ForCostPrice", "TotalCost",
                                        "ForTotalCost", "ItemDiscount", "ItemDiscountAmount"},
                         .takesLine = [textLines = m_sales.orderTextLines](const db::DataSet& order) {
                             return outstanding(order) > 0 || (textLines && isTextLine(order));
                         },
                         .fillLine = fillOrderQuantities,
                         .ownTables = {m_salesOrders.documents.get(), m_salesOrders.lines.get()}});
}

void TfmInvoice::copyFromOtherInvoice()
{
    TdmMasterData& m = dm();
    if (!m_otherInvoiceLines) {
        m_otherInvoiceLines = documents::localTable(m, m_sales.otherLinesTable, m_sales.otherLinesFile, QStringLiteral("InvoiceNo"));
        m_otherInvoiceLines->setMaster(&(m.*m_sales.searchSource), QStringLiteral("InvoiceNo"));
    }
    documents::CopiedFields lineFields = {"Marks", "InventoryCode", "InventoryName", "Qty", "UnitQty", "LargeQty",
                                                "SmallQty", "SmallUnit", "LargeUnit", "UnitPrice", "CostPrice",
                                                "ForCostPrice", "TotalCost", "ForTotalCost", "ItemDiscount",
                                                "ItemDiscountAmount", "NetItemAmount"};
    if (m_sales.otherLineRemark)
        lineFields.insert(lineFields.begin() + 1, "ItemRemark");
    // The search twin is the window's own for the whole session (the number checks read it): only the
    // lines' table is the copy's.
    copyFrom({.documents = &(m.*m_sales.searchSource),
                         .lines = m_otherInvoiceLines.get(),
                         .numberField = QStringLiteral("InvoiceNo"),
                         .dialogName = QStringLiteral("wwLpDlgInv"),
                         .columns = LANG_KEY_IN("TfmInvoice", "wwLpDlgInv.Columns"),
                         .question = LANG_KEY("CopyInvoice"),
                         .headerFields = {"ClientCode", "ShipTo", "ClientEName", "Contact", "RefNo", "PONo", "OrderNo",
                                          "QuotationCode", "CurCode", "CurRate", "Saleman", "PaymentTerm", "PaymentMethod",
                                          "ShipVia", "DiscountRate", "DiscountRate2", "InvoiceMemo"},
                         // No order link: the other invoice has shipped those order lines already.
                         .lineFields = std::move(lineFields),
                         .ownTables = {m_otherInvoiceLines.get()}});
}

// --- search ---


// --- print ---

void TfmInvoice::printInvoice()
{
    if (isEditing())
        return;
    m_sales.print(this, reports::reportContext(dm()));
}

void TfmInvoice::printAfterSave()
{
    if (ui::messages().confirm(LANG_KEY("PrintInvoice"), header().field(u"InvoiceNo").asString()))
        printInvoice();
}

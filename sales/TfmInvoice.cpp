/*
 * The invoice entry window, built on the lined-document frame from a SalesDocumentSettings that
 * invoiceSettings fills with numbering, the AR journal, tables, printing, menu commands and
 * pricing hooks. The settings constructor builds the Main, Delivery and Remark tabs and a totals
 * panel, hands the pricing controls to the frame, and swaps its own unit-price window into the
 * data module until the destructor restores the previous one. Customer handling copies the
 * customer's defaults into the header and warns about inactive customers. Copies come from
 * quotations and sales orders, through window-local tables made per copy, and from other invoices;
 * order lines come over only with their outstanding quantity, split into large and small units.
 */
#include "sales/TfmInvoice.h"

#include "data/dmMDataGlobals.h"
#include "documents/DocumentLineEntry.h"
#include "masters/TfmUnitPrice.h"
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
#include "platform/ui/MessageService.h"
#include "sales/DocumentPrinting.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

// Set by the default constructor and cleared by the destructor only while it still points at that
// window.
TfmInvoice* fmInvoice = nullptr;

using ui::onExit;

namespace {

using M = TdmMasterData;

}  // namespace

SalesDocumentSettings TfmInvoice::invoiceSettings()
{
    // Starts from the frame's invoice-shaped defaults; the lines below override only what differs
    // for an invoice.
    SalesDocumentSettings p{.lined = documents::invoiceShapedSettings()};
    documents::LinedDocumentSettings& l = p.lined;
    documents::EntryWindowSettings& s = l.entry;
    s.fid = functionNumber;
    s.document = M::Document::Invoice;
    s.search = &M::taInvoiceSearch;
    s.numberCounter = QStringLiteral("InvoiceNo");
    s.numberFallback = QStringLiteral("I000001");
    s.journalField = QStringLiteral("ARJnlNo");
    s.journalCounter = QStringLiteral("ARVoucherNo");
    s.journalFallback = QStringLiteral("A000001");
    // Journal entries go to the customer side's journal file, numbered from the ARVoucherNo
    // counter with A000001 as fallback.
    s.journalTable = QString::fromLatin1(data::customerSide.journalFile);
    s.sharesOpenItems = true;
    s.allocationsLock = true;
    s.dueDate = &M::CalcInvoiceDueDate;
    s.stockReason = QStringLiteral("Invoice");
    s.searchColumns = LANG_KEY_IN("TfmInvoice", "wwLDlgInvoice.Columns");
    // Data module tables handed to the frame for this window, given as pointers to members of
    // TdmMasterData.
    s.tables = {&M::taInvoice,  &M::taInvoiceSearch, &M::taInvItem,   &M::taClient,   &M::InvClient,
                &M::ClientSearch, &M::taTerms,       &M::taPayment,   &M::taStock,    &M::StockSearch,
                &M::taStockJnl, &M::taTax,           &M::taCompany,   &M::taSystemNo, &M::taCurrency,
                &M::taArJnl,    &M::taLastPrice,     &M::taStaff,     &M::taArUnpaid, &M::taPeriod,
                &M::taACDef,    &M::taCShipTo,       &M::taSoItem};
    s.inputPartner = LANG_KEY("InputClient");
    s.caption = LANG_KEY_IN("TfmInvoice", "Caption");
    s.section = "TfmInvoice";
    s.print = &sales::PrintInvoice;
    l.lineSource = &M::dsInvItem;
    l.stockCodes = documents::StockCodeReading::LineRules;
    l.sumLines = &M::SumInvItems;
    l.commands = {.print = {"PrintInvoice1", LANG_KEY_IN("TfmInvoice", "PrintInvoice1.Caption")},
                  .search = {"SearchInvoice1", LANG_KEY_IN("TfmInvoice", "SearchInvoice1.Caption")},
                  .resave = {"ResaveallInvocie1", LANG_KEY_IN("TfmInvoice", "ResaveallInvocie1.Caption")},
                  .save = {"SaveInvoice1", LANG_KEY_IN("TfmInvoice", "SaveInvoice1.Caption")},
                  .login = {"LoginasOtherUser1", LANG_KEY_IN("TfmInvoice", "LoginasOtherUser1.Caption")},
                  .languages = LANG_KEY_IN("TfmInvoice", "Lanauge1.Caption")};
    // The discount, journal discount and last-price hooks for the lines; otherDocuments is the
    // invoice search source.
    l.pricing = documents::Pricing{.discount1 = &M::CalcInvoiceDiscount,
                                   .discount2 = &M::CalcInvoiceDiscount2,
                                   .journalDiscount = &M::UpdateInvoiceJnlDiscount,
                                   .lastPrice = &M::GetInvoiceLastPrice,
                                   .otherDocuments = &M::dsInvoiceSearch};
    // Pointer to member read in buildMainTab, so the two address lines show fields of dsInvClient
    // for a plain invoice.
    p.addressSource = &M::dsInvClient;
    // Table and file that copyFromOtherInvoice passes to copyFromOther for the other invoice's
    // lines.
    p.otherLinesTable = QStringLiteral("taInvItem");
    p.otherLinesFile = QStringLiteral("INVITEM.DB");
    // The number label and the other-invoice copy caption are read by buildMainTab and
    // addCopyCommands.
    p.numberLabel = LANG_KEY_IN("TfmInvoice", "LabelInvoiceNo.Caption");
    p.otherCopyCaption = LANG_KEY_IN("TfmInvoice", "OtherInvioce1.Caption");
    return p;
}

// Delegates with the invoice settings; only this constructor names the window fmInvoice and
// registers it in the global.
TfmInvoice::TfmInvoice(QWidget* owner) : TfmInvoice(invoiceSettings(), owner)
{
    setObjectName(QStringLiteral("fmInvoice"));
    fmInvoice = this;
}

// Base classes are initialised before members, so the frame reads settings.lined before the whole
// settings object is moved into m_sales.
TfmInvoice::TfmInvoice(SalesDocumentSettings settings, QWidget* owner)
    : LinedDocumentWindow(settings.lined, owner), m_sales(std::move(settings))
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
    for (QWidget* page : {tsMain, tsDelivery, tsRemark}) {
        PageControl1->addTab(page, QString());
        texts().captionTab(PageControl1, page);
    }
    // The tab control, with its number, date and customer controls, goes to the frame's line area,
    // and the totals panel is added beneath it.
    placeLines(PageControl1, {.number = DBEditInvoiceNo, .date = DBDateInvoiceDate, .partner = wwDBLCDlgClientCode})
        ->addWidget(buildTotals());
    // Binds the frame's pricing logic to the currency, rate, salesman, terms, method and both
    // discount rate and amount controls built in the tabs and totals.
    setPricingControls({.currency = wwDBLCCurCode,
                        .rate = DBEditCurRate,
                        .salesman = wwDBLCSaleman,
                        .terms = wwDBLCPaymentTerm,
                        .method = wwDBLCPaymentMethod,
                        .discountRate1 = DBEditDiscountRate,
                        .discountAmount1 = DBEditDiscountAmount,
                        .discountRate2 = DBEditDiscountRate2,
                        .discountAmount2 = DBEditDiscountAmount2});

    // Owned by the window, created once and released with it.
    fmUnitPrice = new TfmUnitPrice(&m.dsLastPrice, &m.dsStock, this);
    // The data module's previous unit-price window is kept so the destructor can put it back.
    m_previousUnitPrice = m.unitPrice;
    m.unitPrice = fmUnitPrice;

    // The frame builds the popup menu and calls back to add the Copy from submenu; the returned
    // actions fill the named members.
    const Commands commands = buildMenu([this](QMenu* popup) { addCopyCommands(popup); });
    PrintInvoice1 = commands.print;
    SearchInvoice1 = commands.search;
    ResaveallInvocie1 = commands.resave;
    SaveInvoice1 = commands.save;
    LoginasOtherUser1 = commands.login;
    bindClientShortcuts();
    retranslate();
    SetBrowseMode();
    // At least 900 by 620, larger when the layout asks for more.
    resize(sizeHint().expandedTo(QSize(900, 620)));
}

TfmInvoice::~TfmInvoice()
{
    // Restores only while the data module still holds this window's unit-price window, leaving
    // alone any window installed since.
    if (dm().unitPrice == fmUnitPrice)
        dm().unitPrice = m_previousUnitPrice;
    if (fmInvoice == this)
        fmInvoice = nullptr;
}

// The customer code lookup, the English name and the ship-to lookup each get a shortcut into the
// customer master window.
void TfmInvoice::bindClientShortcuts()
{
    TdmMasterData& m = dm();
    db::Table& h = header();
    // The customer's code: the data module's code check fills the customer's defaults.
    for (QWidget* control : {static_cast<QWidget*>(wwDBLCDlgClientCode), static_cast<QWidget*>(DBEditClientEName),
                             static_cast<QWidget*>(wwDBLCShipTo)})
        addMasterShortcut(control, QStringLiteral("TfmClient"), [&, this] {
            // Takes the code of the row current in taClient when the master window returns, then
            // fills the customer's defaults if the settings ask for them.
            h.field(u"ClientCode").setValue(m.taClient.field(u"ClientCode").value());
            if (m_sales.takesClientDefaults)
                takeClientDefaults();
        });
}

QWidget* TfmInvoice::buildMainTab()
{
    TdmMasterData& m = dm();
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsMain"));
    // Address texts are bound to the given source, here the invoice's customer source, with a
    // minimum width of 120.
    auto address = [&](ui::DBText*& t, const char* name, db::DataSource* source, const char* field) {
        t = text(page, name, field, source);
        t->setMinimumWidth(120);
    };
    DBEditInvoiceNo = edit(page, "DBEditInvoiceNo", "InvoiceNo");
    DBDateInvoiceDate = dateEdit(page, "DBDateInvoiceDate", "InvoiceDate");
    wwDBLCDlgClientCode = dialogCombo(page, "wwDBLCDlgClientCode", "ClientCode", &m.dsClient, "ClientCode",
                                      LANG_KEY_IN("TfmInvoice", "wwDBLCDlgClientCode.Columns"));
    DBEditClientEName = edit(page, "DBEditClientEName", "ClientEName");
    // Dereferences the pointer to member from the settings on the data module to get the address
    // source.
    address(DBTextEAdd1, "DBTextEAdd1", &(m.*m_sales.addressSource), "EAdd1");
    address(DBTextEAdd2, "DBTextEAdd2", &(m.*m_sales.addressSource), "EAdd2");
    DBEditContact = edit(page, "DBEditContact", "Contact");
    address(DBTextTelNo, "DBTextTelNo", nullptr, "TelNo");
    wwDBLCCurCode = combo(page, "wwDBLCCurCode", "CurCode", &m.dsCurrency, "CurCode", LANG_KEY_IN("TfmInvoice", "wwDBLCCurCode.Columns"));
    DBEditCurRate = edit(page, "DBEditCurRate", "CurRate");
    DBEditRefNo = edit(page, "DBEditRefNo", "RefNo");
    DBEditShipVia = edit(page, "DBEditShipVia", "ShipVia");
    DBEditARJnlNo = edit(page, "DBEditARJnlNo", "ARJnlNo", true);
    wwDBLCSaleman = combo(page, "wwDBLCSaleman", "Saleman", &m.dsStaff, "StaffCode", LANG_KEY_IN("TfmInvoice", "wwDBLCSaleman.Columns"));
    wwDBLCPaymentTerm = combo(page, "wwDBLCPaymentTerm", "PaymentTerm", &m.dsTerms, "TermsCode",
                              LANG_KEY_IN("TfmInvoice", "wwDBLCPaymentTerm.Columns"));
    wwDBLCPaymentMethod = combo(page, "wwDBLCPaymentMethod", "PaymentMethod", &m.dsPayment, "PaymentMethodCode",
                                LANG_KEY_IN("TfmInvoice", "wwDBLCPaymentMethod.Columns"));
    QHBoxLayout* navigation = makeBrowseControls(page);

    auto* grid = new QGridLayout(page);
    // addColumn returns the first free row below the left column, where the browse controls go
    // across two columns.
    const int below = ui::FormBuilder::addColumn(grid, 0, {
        {caption("LabelInvoiceNo", m_sales.numberLabel), DBEditInvoiceNo},
        {caption("LabelClientCode", LANG_KEY_IN("TfmInvoice", "LabelClientCode.Caption")), wwDBLCDlgClientCode},
        {caption("LabelClientEName", LANG_KEY_IN("TfmInvoice", "LabelClientEName.Caption")), DBEditClientEName},
        {caption("LabelAddress", LANG_KEY_IN("TfmInvoice", "LabelAddress.Caption")), DBTextEAdd1},
        {nullptr, DBTextEAdd2},
        {caption("LabelContact", LANG_KEY_IN("TfmInvoice", "LabelContact.Caption")), DBEditContact},
        {caption("LabelTelNo", LANG_KEY_IN("TfmInvoice", "LabelTelNo.Caption")), DBTextTelNo},
    });
    grid->addLayout(navigation, below, 0, 1, 2);
    ui::FormBuilder::addColumn(grid, 2, {
        {caption("LabelInvoiceDate", LANG_KEY_IN("TfmInvoice", "LabelInvoiceDate.Caption")), DBDateInvoiceDate},
        {caption("LabelCurCode", LANG_KEY_IN("TfmInvoice", "LabelCurCode.Caption")), wwDBLCCurCode},
        {caption("LabelCurRate", LANG_KEY_IN("TfmInvoice", "LabelCurRate.Caption")), DBEditCurRate},
        {caption("LabelRefNo", LANG_KEY_IN("TfmInvoice", "LabelRefNo.Caption")), DBEditRefNo},
        {caption("LabelShipVia", LANG_KEY_IN("TfmInvoice", "LabelShipVia.Caption")), DBEditShipVia},
        {caption("LabelARJnlNo", LANG_KEY_IN("TfmInvoice", "LabelARJnlNo.Caption")), DBEditARJnlNo},
        {caption("LabelSaleman", LANG_KEY_IN("TfmInvoice", "LabelSaleman.Caption")), wwDBLCSaleman},
        {caption("LabelPaymentTerm", LANG_KEY_IN("TfmInvoice", "LabelPaymentTerm.Caption")), wwDBLCPaymentTerm},
        {caption("LabelPaymentMethod", LANG_KEY_IN("TfmInvoice", "LabelPaymentMethod.Caption")), wwDBLCPaymentMethod},
    });
    // The two control columns share spare width two to one, the left one wider.
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);

    // Leaving the customer code runs clientExit, which warns about an inactive customer.
    onExit(wwDBLCDlgClientCode, this, [this] { clientExit(); });
    // Only with takesClientDefaults: a lookup closed on a choice while the header is being edited
    // fills the defaults, inside ui::guarded.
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
    auto shipTo = [&](ui::DBText*& t, const char* name, const char* field) {
        t = text(page, name, field);
        t->setMinimumWidth(120);
    };
    // The ship-to lookup picks a customer code from the client search source and reuses the
    // customer lookup's columns.
    wwDBLCShipTo = combo(page, "wwDBLCShipTo", "ShipTo", &m.dsClientSearch, "ClientCode",
                         LANG_KEY_IN("TfmInvoice", "wwDBLCDlgClientCode.Columns"));
    DBEditJnlText = edit(page, "DBEditJnlText", "JnlText");
    // The ship-to name field comes from the settings, so a configuration can bind another header
    // field there.
    shipTo(DBTextShipToName1, "DBTextShipToName1", m_sales.shipToNameField.toLatin1().constData());
    shipTo(DBTextShipToAdd1, "DBTextShipToAdd1", "ShipToAdd1");
    shipTo(DBTextShipToAdd2, "DBTextShipToAdd2", "ShipToAdd2");
    shipTo(DBTextShipToAdd3, "DBTextShipToAdd3", "ShipToAdd3");
    shipTo(DBTextShipToTel, "DBTextShipToTel", "ShipToTel");
    shipTo(DBTextShipToContact, "DBTextShipToContact", "ShipToContact");
    DBEditPONo = edit(page, "DBEditPONo", "PONo");
    DBEditQuotationCode = edit(page, "DBEditQuotationCode", "QuotationCode");
    DBEditOrderNo = edit(page, "DBEditOrderNo", "OrderNo");

    auto* grid = new QGridLayout(page);
    ui::FormBuilder::addColumn(grid, 0, {
        {caption("LabelShipTo", LANG_KEY_IN("TfmInvoice", "LabelShipTo.Caption")), wwDBLCShipTo},
        {caption("LabelShipToName", LANG_KEY_IN("TfmInvoice", "LabelShipToName.Caption")), DBTextShipToName1},
        {caption("LabelShipToAdd", LANG_KEY_IN("TfmInvoice", "LabelAddress.Caption")), DBTextShipToAdd1},
        {nullptr, DBTextShipToAdd2},
        {nullptr, DBTextShipToAdd3},
        {caption("LabelShipToTel", LANG_KEY_IN("TfmInvoice", "LabelTelNo.Caption")), DBTextShipToTel},
        {caption("LabelShipToContact", LANG_KEY_IN("TfmInvoice", "LabelContact.Caption")), DBTextShipToContact},
    });
    ui::FormBuilder::addColumn(grid, 2, {
        {caption("LabelJnlText", LANG_KEY_IN("TfmInvoice", "LabelJnlText.Caption")), DBEditJnlText},
        {caption("LabelPONo", LANG_KEY_IN("TfmInvoice", "LabelPONo.Caption")), DBEditPONo},
        {caption("LabelQuotationCode", LANG_KEY_IN("TfmInvoice", "LabelQuotationCode.Caption")), DBEditQuotationCode},
        {caption("LabelOrderNo", LANG_KEY_IN("TfmInvoice", "LabelOrderNo.Caption")), DBEditOrderNo},
    });
    // Row 7, below the seven rows of the left column, takes the spare height so the fields stay at
    // the top.
    grid->setRowStretch(7, 1);
    return page;
}

// Two rows: tax, first discount and deposit, then second discount and balance. Tax and balance are
// right-aligned texts; the rates, amounts and deposit are edits.
QWidget* TfmInvoice::buildTotals()
{
    auto* panel = new QWidget(body());
    panel->setObjectName(QStringLiteral("PanelTotals"));
    auto amount = [&](ui::DBEdit*& e, const char* name, const char* field) {
        e = edit(panel, name, field);
        e->setMinimumWidth(80);
    };
    auto figure = [&](ui::DBText*& t, const char* name, const char* field) {
        t = text(panel, name, field);
        t->setMinimumWidth(90);
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    };
    figure(DBTextTaxAmount, "DBTextTaxAmount", "TaxAmount");
    amount(DBEditDiscountRate, "DBEditDiscountRate", "DiscountRate");
    amount(DBEditDiscountAmount, "DBEditDiscountAmount", "DiscountAmount");
    amount(DBEditDiscountRate2, "DBEditDiscountRate2", "DiscountRate2");
    amount(DBEditDiscountAmount2, "DBEditDiscountAmount2", "DiscountAmount2");
    amount(DBEditDeposit, "DBEditDeposit", "Deposit");
    figure(DBTextBalance, "DBTextBalance", "Balance");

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
    return panel;
}

void TfmInvoice::addCopyCommands(QMenu* popup)
{
    QMenu* copies = submenu(popup, "Copyfrom1", LANG_KEY_IN("TfmInvoice", "Copyfrom1.Caption"));
    // The submenu and its actions are built either way; copyMenuShown only decides whether the
    // submenu is visible.
    copies->menuAction()->setVisible(m_sales.copyMenuShown);
    Quotation1 = command(copies, {"Quotation1", LANG_KEY_IN("TfmInvoice", "Quotation1.Caption")},
                         QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { copyFromQuotation(); });
    SalesOrder1 = command(copies, {"SalesOrder1", LANG_KEY_IN("TfmInvoice", "SalesOrder1.Caption")},
                          QKeySequence(Qt::CTRL | Qt::Key_O), [this] { copyFromSalesOrder(); });
    OtherInvioce1 = command(copies, {"OtherInvioce1", m_sales.otherCopyCaption}, QKeySequence(Qt::CTRL | Qt::Key_I),
                            [this] { copyFromOtherInvoice(); });
}

// --- modes and checks ---

void TfmInvoice::applyMode(bool editing)
{
    // The frame sets its controls first; the ship-to lookup is then enabled only while editing.
    LinedDocumentWindow::applyMode(editing);
    wwDBLCShipTo->setEnabled(editing);
}

void TfmInvoice::validatePartner()
{
    // Without warnInactiveClient, every customer passes.
    if (!m_sales.warnInactiveClient)
        return;
    const QVariant active = dm().taClient.lookup(QStringLiteral("ClientCode"), {header().field(u"ClientCode").value()},
                                                 QStringLiteral("Active"));
    // A null result, from no matching customer row or an empty Active field, passes; only an
    // explicit false refuses, with a warning at the customer lookup.
    if (!active.isNull() && !active.toBool())
        refuseAt(wwDBLCDlgClientCode, LANG_KEY("NotActive"), MessagePort::Kind::Warning);
}

void TfmInvoice::clientExit()
{
    // Runs only while editing with a customer code entered; unlike validatePartner it warns and
    // sends focus back to the customer lookup without refusing.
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
    // locate moves taClient's current row; an unknown code returns with the header unchanged.
    if (!client.locate(QStringLiteral("ClientCode"), {h.field(u"ClientCode").value()}))
        return;
    // Pairs are header field, then customer field: for example ClientEName takes EName, Saleman
    // takes Salesman and Contact takes Contact1.
    for (auto [to, from] : {std::pair{u"CurCode", u"CurCode"}, {u"ClientEName", u"EName"}, {u"PaymentTerm", u"PaymentTerm"},
                            {u"PaymentMethod", u"PaymentMethod"}, {u"Saleman", u"Salesman"}, {u"ShipTo", u"ShipTo"},
                            {u"DiscountRate", u"DiscountRate"}, {u"Contact", u"Contact1"}})
        h.field(to).setValue(client.field(from).value());
    // Leaves taClient on its ClientCode index after the locate.
    client.setIndexFields(QStringLiteral("ClientCode"));
    // The rate and the due date are worked out after CurCode and PaymentTerm have been copied from
    // the customer.
    ApplyCurrencyRate();
    call(settings().dueDate);
}

// --- copies ---

namespace {

// A line with no stock code and a quantity of zero counts as a text line.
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
    // The shipped quantity comes from the data module's order line with the same OrderNo and
    // ItemNo, when taSoItem is open.
    const QVariant shipped = !orders.active() ? QVariant() : orders.lookup(
        QStringLiteral("OrderNo;ItemNo"), {orderLine.field(u"OrderNo").value(), orderLine.field(u"ItemNo").value()},
        QStringLiteral("ShipedQty"));
    // Example: ordered 10, data module shows 4 shipped, so 6 remain. With taSoItem closed or no
    // row found, the copied line's own ShipedQty is used.
    return orderLine.field(u"Qty").asFloat() - (shipped.isNull() ? orderLine.field(u"ShipedQty").asFloat() : shipped.toDouble());
}

// The outstanding quantity of an order line in the units it was priced in; a text line has none.
void fillOrderQuantities(db::DataSet& line, const db::DataSet& order)
{
    // A text line keeps every quantity at zero and takes no price.
    double qty = 0, large = 0, small = 0, unitQty = 0;
    if (!isTextLine(order)) {
        qty = outstanding(order);
        // The line counts as priced in large units when its UnitQty differs from its Qty.
        const bool largeUnitPriced = order.field(u"UnitQty").asFloat() != order.field(u"Qty").asFloat();
        const double perLarge = order.field(u"QtyPerLargeUnit").asFloat();
        // Example: 25 outstanding with 12 per large unit gives 2 large, 1 small and UnitQty 2.
        // With 5 outstanding, large is 0, small is 5 and UnitQty stays 0.
        if (largeUnitPriced && perLarge > 0 && perLarge != 1) {
            large = std::trunc(qty / perLarge);
            small = large != 0 ? std::trunc(qty - perLarge * large) : qty;
            unitQty = large;
        } else if (largeUnitPriced) {
            small = qty;   // a quantity per large unit of 0 or less, or 1, prices in small units
        } else {
            // Priced in small units: UnitQty and the small quantity both take the whole
            // outstanding quantity, and large stays 0.
            unitQty = small = qty;
        }
        // The order's unit price comes over only for lines that carry stock.
        line.field(u"UnitPrice").setValue(order.field(u"UnitPrice").value());
    }
    line.field(u"Qty").setFloat(qty);
    line.field(u"UnitQty").setFloat(unitQty);
    line.field(u"LargeQty").setFloat(large);
    line.field(u"SmallQty").setFloat(small);
}

}  // namespace

void TfmInvoice::copyFromQuotation()
{
    // Each quotation line brings its quantities and price as they stand; nothing is worked out
    // from shipped quantities.
    documents::CopiedFields lineFields = {"InventoryCode", "InventoryName", "Qty", "UnitQty", "LargeQty", "SmallQty",
                                                "SmallUnit", "LargeUnit", "UnitPrice", "CostPrice", "ForCostPrice",
                                                "TotalCost", "ForTotalCost"};
    if (m_sales.quotationLineDiscounts)
        lineFields.insert(lineFields.end(), {"ItemDiscount", "ItemDiscountAmount", {"Marks", "ItemRemark"}});
    // Window-local quotation and line tables on quot.DB and quotitem.DB, keyed by QuotNo, so the
    // data module's tables are not used for the copy.
    m_quotations.make(dm(), QStringLiteral("taQuot"), QStringLiteral("quot.DB"), QStringLiteral("QuotNo"),
                      QStringLiteral("taQuotItem"), QStringLiteral("quotitem.DB"), QStringLiteral("QuotNo"));
    // Only this copy searches in upper case. Pairs in the field lists are invoice field, then
    // source field: QuotationCode takes QuotNo and InvoiceMemo takes OrderMemo.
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
    // Window-local order tables on SO.db and soitem.DB, keyed by OrderNo.
    m_salesOrders.make(dm(), QStringLiteral("taSO"), QStringLiteral("SO.db"), QStringLiteral("OrderNo"),
                       QStringLiteral("taSoItem"), QStringLiteral("soitem.DB"), QStringLiteral("OrderNo"));
    // Qty, UnitQty and UnitPrice are not in the copied line fields; fillOrderQuantities sets them
    // from the outstanding quantity.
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
                             // An order line is taken when something is still outstanding, or when
                             // it is a text line and orderTextLines was set at the start of the
                             // copy.
                             return outstanding(order) > 0 || (textLines && isTextLine(order));
                         },
                         .fillLine = fillOrderQuantities,
                         .ownTables = {m_salesOrders.documents.get(), m_salesOrders.lines.get()}});
}

void TfmInvoice::copyFromOtherInvoice()
{
    // An other invoice's lines keep their quantities, prices and net amount as they were.
    documents::CopiedFields lineFields = {"Marks", "InventoryCode", "InventoryName", "Qty", "UnitQty", "LargeQty",
                                          "SmallQty", "SmallUnit", "LargeUnit", "UnitPrice", "CostPrice",
                                          "ForCostPrice", "TotalCost", "ForTotalCost", "ItemDiscount",
                                          "ItemDiscountAmount", "NetItemAmount"};
    // With otherLineRemark set, ItemRemark is copied as the second field, right after Marks.
    if (m_sales.otherLineRemark)
        lineFields.insert(lineFields.begin() + 1, "ItemRemark");
    // The other invoice is read through the table and file named in the settings, keyed by
    // InvoiceNo.
    copyFromOther({.dialogName = QStringLiteral("wwLpDlgInv"),
                   .columns = LANG_KEY_IN("TfmInvoice", "wwLpDlgInv.Columns"),
                   .question = LANG_KEY("CopyInvoice"),
                   .headerFields = {"ClientCode", "ShipTo", "ClientEName", "Contact", "RefNo", "PONo", "OrderNo",
                                    "QuotationCode", "CurCode", "CurRate", "Saleman", "PaymentTerm", "PaymentMethod",
                                    "ShipVia", "DiscountRate", "DiscountRate2", "InvoiceMemo"},
                   // No order link: the other invoice has shipped those order lines already.
                   .lineFields = std::move(lineFields)},
                  m_sales.otherLinesTable, m_sales.otherLinesFile, QStringLiteral("InvoiceNo"));
}

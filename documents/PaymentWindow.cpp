/*
 * Runs one kind of payment entry window: a header bound to the journal row and a grid whose lines
 * settle the chosen partner's open items. The constructor saves the data module's open-item query,
 * then builds the header and grid and hands them to the frame; the destructor puts the query back.
 * Choosing a partner clears the lines and reloads that partner's open items. An invoice chosen or
 * typed on a line copies the item's figures through fillLine, and entering the Pay column proposes
 * the open amount. Leaving the total spreads it over the open items when there are no lines yet,
 * and then totals the lines.
 */
#include "documents/PaymentWindow.h"

#include "data/PaymentAllocation.h"
#include "platform/db/DatabaseError.h"
#include "platform/lang/Translator.h"
#include "platform/money/Scaled.h"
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
#include "platform/ui/MessageService.h"
#include "documents/DocumentLineEntry.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using ui::onEvent;
using ui::onExit;
using money::Scaled;

namespace {

// The figures a line copies from its open item stay read-only in the grid; the window opens them for
// its own writes only.
const char16_t* const copiedFigures[] = {u"ItemTotal", u"Paid"};

// Opens ItemTotal and Paid for the window's own writes and closes them when it goes out of scope,
// including when a write throws, so the grid can never edit them.
struct FiguresWritable {
    explicit FiguresWritable(db::DataSet& line) : line(line)
    {
        for (const char16_t* name : copiedFigures)
            line.field(name).readOnly = false;
    }
    ~FiguresWritable()
    {
        for (const char16_t* name : copiedFigures)
            line.field(name).readOnly = true;
    }
    db::DataSet& line;
};

// The amount still open on an item, which is negative for a credit item. For example, ItemTotal
// 100 and Paid 30 give 70, and ItemTotal -20 with Paid 0 gives -20.
Scaled openAmount(const db::DataSet& ds)
{
    return Scaled(ds.field(u"ItemTotal").asFloat()) - Scaled(ds.field(u"Paid").asFloat());
}

}  // namespace

namespace documents {

// m_openItemsSource points at the data module's open-item query, so the grid's invoice editor
// looks its numbers up in whatever list LoadOpenInvoices last opened.
PaymentWindow::PaymentWindow(PaymentWindowSettings settings, QWidget* owner)
    : EntryWindow(settings.entry, owner), m_payment(std::move(settings)), m_openItemsSource(&openItems())
{
    // The query's SQL and whether it was open are kept before LoadOpenInvoices rewrites it, so the
    // destructor can restore both.
    db::Query& items = openItems();
    m_openItemsSql = items.sql();
    m_openItemsWereActive = items.active();
    // These fields stay read-only for the window's lifetime; FiguresWritable lifts this only
    // around fillLine, and the destructor undoes it.
    for (const char16_t* name : copiedFigures)
        lines().field(name).readOnly = true;

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildHeader());
    buildGrid();
    layout->addWidget(wwDBGrid1, 1);
    setControls({.number = DBEditJnlNo, .date = DBEditJnlDate, .partner = partnerLookup, .grid = wwDBGrid1});

    // printAction stays nullptr when no print command is configured, and retranslate checks for
    // that.
    if (!m_payment.printCommand.isEmpty())
        printAction = addCommand(m_payment.printCommand, QString(), QKeySequence(Qt::Key_F10), [this] { printPayment(); });
    // A partner brought back by F6 is a new choice like one taken in the lookup.
    if (m_payment.partnerWindowKey)
        addMasterShortcut(partnerLookup, QString::fromLatin1(EntryWindow::settings().party->masterWindow), [this] {
        // Copies the partner code from the party table's current row into the header.
        // partnerChosen then reloads the open items only if this code differs from the partner
        // already loaded.
        header().field(partnerField()).setValue((dm().*EntryWindow::settings().party->partyTable).field(partnerField()).value());
        partnerChosen();
    });
    retranslate();
    SetBrowseMode();
    resize(sizeHint().expandedTo(QSize(780, 520)));
}

PaymentWindow::~PaymentWindow()
{
    // Without the data module there is no query or line table left to restore.
    if (!dmMasterData)
        return;
    for (const char16_t* name : copiedFigures)
        lines().field(name).readOnly = false;
    // The query is closed, given back its old SQL, cleared of the Partner parameter
    // LoadOpenInvoices set, and reopened only if it was open when the window came.
    ui::guarded(this, [this] {
        db::Query& items = openItems();
        items.close();
        items.sql() = m_openItemsSql;
        items.clearParams();
        if (m_openItemsWereActive)
            items.open();
    });
}

QWidget* PaymentWindow::buildHeader()
{
    db::DataSource* source = &headerSource();
    auto* page = new QWidget(body());
    page->setObjectName(QStringLiteral("PanelHeader"));
    DBEditJnlNo = form().bound<ui::DBEdit>(page, QStringLiteral("DBEditJnlNo"), numberField());
    DBEditJnlDate = form().bound<ui::DBDateEdit>(page, QStringLiteral("DBEditJnlDate"), settings().dateField);
    partnerLookup = form().lookupCombo<ui::DBLookupDialogCombo>(
        page, m_payment.partnerLookupName, partnerField(), &(dm().*settings().party->partySource),
        qPrintable(partnerField()), m_payment.texts.partnerColumns);
    partnerLookup->setDialog(m_payment.partnerLookupName, QString());
    partnerName = form().bound<ui::DBText>(page, m_payment.partnerNameName, m_payment.partnerNameField);
    partnerName->setMinimumWidth(220);
    DBEditChequeNo = form().bound<ui::DBEdit>(page, QStringLiteral("DBEditChequeNo"), QStringLiteral("ChequeNo"));
    DBEditTotalPayment = form().bound<ui::DBEdit>(page, QStringLiteral("DBEditTotalPayment"), m_payment.totalField);
    DBMemoArJnl = form().bound<ui::DBMemo>(page, QStringLiteral("DBMemoArJnl"), QStringLiteral("Memo"));
    // Limits the memo to about four text lines.
    DBMemoArJnl->setMaximumHeight(DBMemoArJnl->fontMetrics().height() * 4);
    DBNavigator1 = new ui::DBNavigator(page);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(source);
    // The navigator and the search button work only in browse mode, so moving between rows cannot
    // leave a document half-written.
    addBrowseOnly(DBNavigator1);
    sbSearch = new QPushButton(page);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    sbSearch->setFocusPolicy(Qt::NoFocus);
    if (settings().section)
        texts().caption(sbSearch);
    addBrowseOnly(sbSearch);
    connect(sbSearch, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { searchDocument(); }); });

    auto* grid = new QGridLayout(page);
    grid->addWidget(caption("LabelJnlNo", m_payment.texts.labelJnlNo, page), 0, 0);
    auto* number = new QHBoxLayout;
    number->addWidget(DBEditJnlNo, 1);
    number->addWidget(sbSearch);
    grid->addLayout(number, 0, 1);
    grid->addWidget(caption("LabelJnlDate", m_payment.texts.labelJnlDate, page), 0, 2);
    grid->addWidget(DBEditJnlDate, 0, 3);
    grid->addWidget(caption("LabelPartner", m_payment.texts.labelPartner, page), 1, 0);
    grid->addWidget(partnerLookup, 1, 1);
    grid->addWidget(partnerName, 1, 2, 1, 2);
    grid->addWidget(caption("LabelChequeNo", m_payment.texts.labelChequeNo, page), 2, 0);
    grid->addWidget(DBEditChequeNo, 2, 1);
    grid->addWidget(caption("LabelTotalPayment", m_payment.texts.labelTotal, page), 2, 2);
    grid->addWidget(DBEditTotalPayment, 2, 3);
    grid->addWidget(caption("LabelMemo", m_payment.texts.labelMemo, page), 3, 0, Qt::AlignTop);
    grid->addWidget(DBMemoArJnl, 3, 1, 1, 3);
    auto* navigation = new QHBoxLayout;
    navigation->addWidget(DBNavigator1);
    navigation->addStretch();
    grid->addLayout(navigation, 4, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Binding through the frame, which rules when the number can be typed.
    bindNumberField(DBEditJnlNo);
    // Only a row actually taken from the list counts as a new partner; closing the list without a
    // choice leaves the lines as they are.
    connect(partnerLookup, &ui::LookupEdit::closeUp, this, [this](bool chosen) {
        if (chosen)
            ui::guarded(this, [this] { partnerChosen(); });
    });
    onExit(DBEditTotalPayment, this, [this] { totalPaymentExit(); });
    return page;
}

void PaymentWindow::buildGrid()
{
    TdmMasterData& m = dm();
    wwDBGrid1 = new ui::DBGrid(body());
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setDataSource(&(m.*m_payment.linesSource));
    // The invoice cell's editor lists the open items by InvoiceNo, with columns from the
    // translated texts, so a line can name only an item the current list holds.
    wwDBGrid1->setColumnEditor(QStringLiteral("InvoiceNo"), [this](QWidget* parent) {
        auto* invoices = new ui::DBLookupCombo(parent);
        invoices->setObjectName(QStringLiteral("wwDBLCUnPayInv"));
        invoices->setLookup(&m_openItemsSource, QStringLiteral("InvoiceNo"),
                            ui::parseColumnList(lang::text(m_payment.texts.openItemColumns)));
        invoices->setAutoFillBackground(true);
        connect(invoices, &ui::LookupEdit::closeUp, this, [this](bool chosen) {
            if (chosen)
                ui::guarded(this, [this] { invoiceChosen(); });
        });
        return invoices;
    });
    wwDBGrid1->setColumnEditor(QStringLiteral("PaidBy"), [this, &m](QWidget* parent) {
        auto* methods = new ui::DBLookupCombo(parent);
        methods->setObjectName(QStringLiteral("wwDBLCMethods"));
        methods->setLookup(&m.dsPayment, QStringLiteral("PaymentMethodCode"),
                           ui::parseColumnList(lang::text(m_payment.texts.methodColumns)));
        methods->setAutoFillBackground(true);
        return methods;
    });
    // Leaving the invoice cell with a typed number runs invoiceCodeExit, which fills the line as a
    // choice from the list would.
    m_invoiceCell = new LineCodeCell(*wwDBGrid1, ColInvoiceNo, QStringLiteral("InvoiceNo"),
                                            [this](bool onward) { invoiceCodeExit(onward); });
    // Each column change is reported, but only the Pay column reacts (enterLineColumn).
    connect(wwDBGrid1->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { enterLineColumn(current.column()); });
    // Entering the grid of a payment being written without a partner is refused and the cursor
    // goes back to the partner lookup, since there would be no open items to settle.
    onEvent(wwDBGrid1, QEvent::FocusIn, this, [this] {
        if (header().isEditing() && header().field(partnerField()).asString().isEmpty())
            refuseAt(partnerLookup, m_payment.texts.inputPartner);
    });
}

void PaymentWindow::retranslate()
{
    const PaymentWindowTexts& t = m_payment.texts;
    setWindowTitle(lang::text(t.caption));
    EntryWindow::retranslate();
    const std::pair<QPushButton*, lang::Key> buttons[] = {
        {BitBtnAdd, t.add},   {BitBtnEdit, t.edit}, {BitBtnDel, t.del},     {BitBtnCancel, t.cancel},
        {BitBtnSave, t.save}, {BitBtnClose, t.close}, {sbSearch, t.search},
    };
    for (const auto& [button, key] : buttons)
        button->setText(lang::text(key));
    if (printAction)
        printAction->setText(lang::text(t.print));
    // The grid's column list again after each translation, so it shows translated titles; its cell
    // editors take theirs as they open.
    wwDBGrid1->setColumnList(lang::text(t.gridColumns));
}

// --- modes and defaults ---

void PaymentWindow::applyMode(bool editing)
{
    partnerLookup->setEnabled(editing);
    // Only partners with something to pay are offered while a payment is written; the partner table
    // itself stays whole for the master window F6 opens.
    partnerLookup->setRowFilter(editing ? ui::RowFilter(data::partnerHasBalance) : ui::RowFilter());
    (dm().*m_payment.linesSource).setAutoEdit(editing);
    wwDBGrid1->setEditing(editing);
}

void PaymentWindow::setNewDocumentDefaults()
{
    TdmMasterData& m = dm();
    db::Table& h = header();
    // A new payment starts in the company's currency at rate 1, dated today.
    h.field(u"CurCode").setValue(m.taCompany.field(u"CurCode").value());
    h.field(u"CurRate").setFloat(1.0);
    h.field(settings().dateField).setDate(sys::today());
    LoadOpenInvoices();   // none until a partner is chosen
}

void PaymentWindow::editRecord()
{
    EntryWindow::editRecord();
    // Reloads the saved partner's open items and sets m_loadedPartner, so choosing that same
    // partner again does not clear the existing lines.
    LoadOpenInvoices();
}

void PaymentWindow::cancelRecord()
{
    EntryWindow::cancelRecord();
    header().refresh();   // the payments other copies saved meanwhile
}

// --- checks ---

void PaymentWindow::ValidateDocument()
{
    // The partner is checked before the lines, so a payment lacking both puts the cursor on the
    // partner first.
    if (header().isEditing() && header().field(partnerField()).asString().isEmpty())
        refuseAt(partnerLookup, m_payment.texts.inputPartner);
    if (lines().isEmpty())
        refuseAt(wwDBGrid1, LANG_KEY("NoItem"));
}

// --- partner and open items ---

void PaymentWindow::LoadOpenInvoices()
{
    db::Query& items = openItems();
    const QVariant partner = header().field(partnerField()).value();
    items.close();
    // Open either way: credit items (a return, an overpayment) are settled by a receipt too.
    items.setSql(QStringLiteral("SELECT * FROM \"%1\" WHERE \"%2\" = :Partner AND "
                                "(COALESCE(\"ItemTotal\", 0) - COALESCE(\"Paid\", 0) > 0.005 OR "
                                "COALESCE(\"ItemTotal\", 0) - COALESCE(\"Paid\", 0) < -0.005) "
                                "ORDER BY \"InvoiceNo\"")
                     .arg(data::tableOf(settings().party->openItemFile), partnerField()));
    items.clearParams();
    // A null partner is bound as an empty string rather than a null parameter.
    items.setParam(QStringLiteral("Partner"), partner.isNull() ? QVariant(QString()) : partner);
    items.open();
    // Records whose items the list now holds; partnerChosen compares the header's partner against
    // this.
    m_loadedPartner = partner.toString();
}

void PaymentWindow::partnerChosen()
{
    // Returns when nothing is being written, or when the same partner is chosen again, so its
    // lines survive.
    if (!header().isEditing() || header().field(partnerField()).asString() == m_loadedPartner)
        return;
    // The lines settled the other partner's items.
    db::Table& items = lines();
    // A line still being edited is cancelled before the data module's deleteLines rule removes the
    // lines.
    if (items.isEditing())
        items.cancel();
    if (!items.isEmpty())
        (dm().*m_payment.deleteLines)();
    LoadOpenInvoices();
}

void PaymentWindow::fillLine(const db::DataSet& openItem)
{
    db::Table& line = lines();
    FiguresWritable writable(line);
    line.field(u"InvoiceNo").setValue(openItem.field(u"InvoiceNo").value());
    // Each filled line starts with no discount and a journal rate of 1; the amounts, currency and
    // rate come from the open item.
    line.field(u"DiscountRate").setFloat(0);
    line.field(u"DiscountAmount").setFloat(0);
    line.field(u"JnlCurRate").setFloat(1.0);
    for (const char16_t* name : {u"ItemTotal", u"ForeignItemTotal", u"CurCode", u"CurRate", u"Paid", u"ForPaid"})
        line.field(name).setValue(openItem.field(name).value());
}

void PaymentWindow::invoiceChosen()
{
    if (!header().isEditing())
        return;
    db::Table& line = lines();
    // Choosing from the list may happen on a line not yet in edit mode.
    if (!line.isEditing())
        line.edit();
    fillLine(openItems());
    m_invoiceCell->taken();
    moveToLineColumn(ColPaidBy);
}

void PaymentWindow::invoiceCodeExit(bool onward)
{
    db::Query& items = openItems();
    // When the typed number is not among the open items, the line is left untouched.
    if (!header().isEditing() || !items.locate(QStringLiteral("InvoiceNo"), {lines().field(u"InvoiceNo").value()}))
        return;   // the lookup refuses a number that is not open
    fillLine(items);
    if (onward)
        moveToLineColumn(ColPaidBy);
}

void PaymentWindow::enterLineColumn(int column)
{
    if (column == ColPay)
        ui::guarded(this, [this] { paymentEntry(); });
}

void PaymentWindow::paymentEntry()
{
    db::Table& line = lines();
    if (!header().isEditing() || !line.isEditing())
        return;
    // Proposes the whole open amount and overwrites any Pay already typed, each time the column is
    // entered on a line being edited. For example, an item with 100 total and 30 paid proposes 70.
    line.field(u"Pay").setFloat(openAmount(line).toDouble());
}

void PaymentWindow::totalPaymentExit()
{
    db::Table& h = header();
    if (!h.isEditing())
        return;
    db::Table& items = lines();
    const Scaled total(h.field(m_payment.totalField).asFloat());
    // The total is spread only over a payment with no lines; once lines exist, leaving the total
    // just re-totals them.
    if (total != Scaled() && items.isEmpty()) {
        // The open items in the list's (invoice-number) order; the money goes to them from the first.
        db::Query& open = openItems();
        std::vector<Scaled> amounts;
        for (open.first(); !open.eof(); open.next())
            amounts.push_back(openAmount(open));
        // The amounts follow the list's InvoiceNo order, which allocatePayment is given as it
        // stands.
        const data::Allocation allocation = data::allocatePayment(amounts, total);
        // A line pays its item's currency at the item's rate: an item at rate 0 is refused before any
        // line is written, as a line's post would refuse it halfway.
        for (const data::AllocationLine& paid : allocation.lines) {
            // Positions on the item by its index in the list: go to the first row, then move
            // forward that many rows.
            open.first();
            open.moveBy(int(paid.item));
            if (open.field(u"CurRate").asFloat() == 0) {
                ui::messages().show(ui::MessageKind::Error, LANG_KEY("ZeroRate"));
                // Stops before any line is appended, so a zero rate leaves the grid empty instead
                // of half-filled.
                abort();
            }
        }
        items.disableControls();
        // Controls are switched back on even if appending or posting a line throws.
        const auto enable = qScopeGuard([&] { items.enableControls(); });
        std::size_t at = 0;
        open.first();
        for (const data::AllocationLine& paid : allocation.lines) {
            // Moves relative to the previous item. For example, items 0 and 2 give moveBy(0) and
            // then moveBy(2).
            open.moveBy(int(paid.item - at));
            at = paid.item;
            items.append();
            fillLine(open);
            items.field(u"Pay").setFloat(paid.pay.toDouble());
            items.post();
        }
    }
    // The total follows the lines: what the open items could not take is not received.
    if (!items.isEmpty())
        (dm().*m_payment.sumLines)();
}

// --- print ---

void PaymentWindow::printPayment()
{
    // Printing is refused while a payment is being written, and when no print callback is
    // configured.
    if (isEditing() || !m_payment.print)
        return;
    m_payment.print(this);
}

}  // namespace documents

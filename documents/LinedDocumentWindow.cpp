/*
 * Runs an entry window for documents that have a header and stock lines, such as invoices.
 * placeLines builds the line grid, setPricingControls wires the currency, terms and discount
 * controls, and buildMenu builds the popup commands. The constructor chains the window's
 * stock-code check after the data module's own check, and the destructor puts the module's check
 * back. A code typed into a line goes through refuseUnknownStockCode while it is validated.
 * Leaving the code cell then runs stockCodeExit and findItem, which fill the line from the stock
 * item, and entering the quantity column opens quantity entry. m_stockChosen and m_gridColumn
 * carry state between these grid events.
 */
#include "documents/LinedDocumentWindow.h"

#include "data/dmMDataGlobals.h"
#include "documents/DocumentCopy.h"
#include "documents/DocumentDiscounts.h"
#include "documents/DocumentLineEntry.h"
#include "masters/TDlgShowUnit.h"
#include "platform/db/Table.h"
#include "platform/lang/Translator.h"
#include "platform/sys/Clock.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupDialogCombo.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <stdexcept>

namespace documents {

namespace {

// Throws the translated "InvaildStockCode" text, so a field check or cell exit ends at that point
// and the code is refused.
[[noreturn]] void invalidStockCode()
{
    throw std::runtime_error(lang::text(LANG_KEY("InvaildStockCode")).toStdString());
}

}  // namespace

// Settings for invoice-shaped documents: the InvoiceDate and Period fields, the wwLDlgInvoice
// search dialog and resaving of all documents. Every other setting keeps its default.
LinedDocumentSettings invoiceShapedSettings()
{
    LinedDocumentSettings l;
    EntryWindowSettings& s = l.entry;
    s.dateField = QStringLiteral("InvoiceDate");
    s.periodField = QStringLiteral("Period");
    s.searchDialog = QStringLiteral("wwLDlgInvoice");
    s.resaveAll = true;
    s.resaveCaption = LANG_KEY("ResaveInvoiceNo");
    return l;
}

LinedDocumentWindow::LinedDocumentWindow(LinedDocumentSettings settings, QWidget* owner)
    : EntryWindow(settings.entry, owner), m_lined(std::move(settings))
{
    db::Field& stockCode = lines().field(u"InventoryCode");
    // Keeps the data module's check so it still runs first. The window's test comes after it.
    m_dataModuleCodeCheck = stockCode.onValidate;
    stockCode.onValidate = [this](db::Field& field, const QVariant& code) {
        if (m_dataModuleCodeCheck)
            m_dataModuleCodeCheck(field, code);
        refuseUnknownStockCode(code);
    };
    // The unit dialog exists only for pricing documents, and quantityEntry dereferences it.
    if (m_lined.pricing)
        DlgShowUnit = new TDlgShowUnit(&dm().dsStock, this);   // owned by the window, released with it
}

LinedDocumentWindow::~LinedDocumentWindow()
{
    // The installed lambda captures this, so the module's check is put back. This is skipped when
    // dmMasterData no longer exists.
    if (dmMasterData)
        lines().field(u"InventoryCode").onValidate = m_dataModuleCodeCheck;
}

db::DataSource& LinedDocumentWindow::lineSource() const
{
    // lineSource is a pointer to a member of TdmMasterData, read from the current data module.
    return dm().*m_lined.lineSource;
}

void LinedDocumentWindow::call(void (TdmMasterData::*rule)())
{
    // A null rule means the document has no such rule, and nothing runs.
    if (rule)
        (dm().*rule)();
}

// --- building ---

QVBoxLayout* LinedDocumentWindow::placeLines(QWidget* headerPanel, EntryControls controls)
{
    // Creates the grid and registers it with the other controls before the number field is bound.
    // It returns a layout with the header above and the grid taking all the stretch.
    TdmMasterData& m = dm();
    wwDBGrid1 = new ui::DBGrid(body());
    controls.grid = wwDBGrid1;
    setControls(controls);
    bindNumberField(controls.number);
    // A double-click on the number field opens the document search through runCommand.
    ui::onEvent(controls.number, QEvent::MouseButtonDblClick, this, [this] { runCommand([this] { searchDocument(); }); });
    if (m_lined.pricing)
        ui::onExit(controls.date, this, [this] { dateExit(); });
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setDataSource(&lineSource());
    // The stock-code column edits through a lookup combo over dsStock keyed by StockCode. Its
    // columns come from the translated column list.
    wwDBGrid1->setColumnEditor(QStringLiteral("InventoryCode"), [this, &m](QWidget* parent) {
        auto* stock = new ui::DBLookupDialogCombo(parent);
        stock->setObjectName(QStringLiteral("wwDBLCDlgStock"));
        stock->setLookup(&m.dsStock, QStringLiteral("StockCode"),
                         ui::parseColumnList(lang::text({lang::Catalog::Main, settings().section, "wwDBLCDlgStock.Columns"})));
        stock->setDialog(QStringLiteral("wwDBLCDlgStock"), QString());
        // A typed code goes to the checks of the line and of this window, which say "InvaildStockCode".
        stock->setLimitedToList(false);
        stock->setAutoFillBackground(true);
        // With choiceToQuantity, a choice from the list skips columnAfterCode: the flag makes
        // stockCodeExit leave the move alone, and the queued call goes to the quantity column.
        // Moving to the quantity column leaves the code cell, so stockCodeExit runs while the flag
        // is still true. The flag is cleared only afterwards.
        if (m_lined.choiceToQuantity)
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
    // The cell calls stockCodeExit when it is left, and passes on whether the move is onward.
    m_stockCell = new LineCodeCell(*wwDBGrid1, ColStockCode, QStringLiteral("InventoryCode"),
                                   [this](bool onward) { stockCodeExit(onward); });
    if (m_lined.pricing) {
        // Every column change goes to enterLineColumn, which opens quantity entry when the
        // quantity column is entered.
        connect(wwDBGrid1->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
                [this](const QModelIndex& current, const QModelIndex&) { enterLineColumn(current.column()); });
        ui::onEvent(wwDBGrid1, QEvent::FocusIn, this, [this] {
            // When the grid gets focus during editing, a missing currency or rate is refused
            // before any line is priced.
            if (header().isEditing())
                requireCurrency();
        });
    }
    // Taking an item from the stock master window puts the line in edit mode, writes the code and
    // takes the item. It tells the cell the item is taken and moves on to the quantity column.
    addMasterShortcut(wwDBGrid1, QStringLiteral("TfmStock"), [this, &m] {
        db::Table& line = lines();
        if (!line.isEditing())
            line.edit();
        line.field(u"InventoryCode").setValue(m.taStock.field(u"StockCode").value());
        takeStockItem(line, m.taStock);
        m_stockCell->taken();
        moveToLineColumn(ColQuantity);
    });

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(headerPanel);
    layout->addWidget(wwDBGrid1, 1);
    return layout;
}

void LinedDocumentWindow::setPricingControls(const PricingControls& controls)
{
    // Kept so that requireCurrency can refuse at the currency control.
    m_pricingControls = controls;
    TdmMasterData& m = dm();
    db::Table& h = header();
    // Changing the rate reprices the foreign prices, but only while the header is being edited.
    ui::onExit(controls.rate, this, [this] {
        if (header().isEditing())
            RecalcForeignPrices();
    });
    connect(controls.currency, &ui::LookupEdit::closeUp, this, [this](bool chosen) {
        ui::guarded(this, [&] {
            if (!chosen || !header().isEditing())
                return;
            // A chosen currency brings its own rate into the header before the prices are
            // recalculated.
            header().field(u"CurRate").setValue(dm().taCurrency.field(u"CurRate").value());
            RecalcForeignPrices();
        });
    });
    connect(controls.terms, &ui::LookupEdit::closeUp, this, [this](bool chosen) {
        ui::guarded(this, [&] {
            // A chosen payment term recomputes the due date through the document's due-date rule,
            // if it has one.
            if (chosen && header().isEditing())
                call(settings().dueDate);
        });
    });
    ui::onExit(controls.discountRate1, this, [this] { discountRate1Exit(); });
    ui::onExit(controls.discountAmount1, this, [this] { discountAmount1Exit(); });
    ui::onExit(controls.discountRate2, this, [this] { discountRate2Exit(); });
    ui::onExit(controls.discountAmount2, this, [this] { discountAmount2Exit(); });

    // Taking a currency from its master window copies both the code and the rate, then reprices.
    addMasterShortcut(controls.currency, QStringLiteral("TfmCurrency"), [&, this] {
        h.field(u"CurCode").setValue(m.taCurrency.field(u"CurCode").value());
        h.field(u"CurRate").setValue(m.taCurrency.field(u"CurRate").value());
        RecalcForeignPrices();
    });
    addMasterShortcut(controls.salesman, QStringLiteral("TfmStaff"),
                      [&] { h.field(u"Saleman").setValue(m.taStaff.field(u"StaffCode").value()); });
    addMasterShortcut(controls.terms, QStringLiteral("TfmTerms"), [&, this] {
        h.field(u"PaymentTerm").setValue(m.taTerms.field(u"TermsCode").value());
        call(settings().dueDate);
    });
    addMasterShortcut(controls.method, QStringLiteral("TfmMethod"),
                      [&] { h.field(u"PaymentMethod").setValue(m.taPayment.field(u"PaymentMethodCode").value()); });
}

LinedDocumentWindow::Commands LinedDocumentWindow::buildMenu(const std::function<void(QMenu* popup)>& copies)
{
    const LinedCommands& c = m_lined.commands;
    QMenu* popup = popupMenu();
    Commands made{};
    made.print = command(popup, c.print, QKeySequence(Qt::Key_F10), [this] { printDocument(); });
    made.search = command(popup, c.search, {}, [this] { searchDocument(); });
    copies(popup);
    QMenu* languages = submenu(popup, "Lanauge1", c.languages);
    for (lang::Language language : lang::allLanguages) {
        QAction* item = languages->addAction(lang::languageName(language));
        // Each language entry switches the translator to that language.
        connect(item, &QAction::triggered, this, [language] { lang::translator().setLanguage(language); });
    }
    // A document that is never re-saved keeps the key the others have.
    made.resave = command(popup, c.resave, QKeySequence(Qt::CTRL | Qt::Key_F9), [this] {
        if (settings().resaveAll)
            resaveAllDocuments();
    }, false);
    made.save = command(popup, c.save, c.saveKey, [this] {
        // The save key does nothing while the save button is disabled, so it cannot save when the
        // button cannot.
        if (BitBtnSave->isEnabled())
            saveRecord();
    }, false);
    made.login = command(popup, c.login, QKeySequence(Qt::CTRL | Qt::Key_F1), [this] { logOnAsOtherUser(); });
    return made;
}

void LinedDocumentWindow::retranslate()
{
    EntryWindow::retranslate();
    // The column list again after each translation, so the grid shows the translated titles.
    wwDBGrid1->setColumnList(lang::text({lang::Catalog::Main, settings().section, "wwDBGrid1.Columns"}));
}

// --- modes and defaults ---

void LinedDocumentWindow::applyMode(bool editing)
{
    // The partner control, automatic editing of the lines and editing in the grid all follow the
    // window's mode.
    controls().partner->setEnabled(editing);
    lineSource().setAutoEdit(editing);
    wwDBGrid1->setEditing(editing);
    showPageOf(controls().number);
}

void LinedDocumentWindow::setNewDocumentDefaults()
{
    db::Table& h = header();
    // Pricing documents start in the company currency at rate 1.0, with the current terms and
    // payment records and no deposit.
    if (m_lined.pricing) {
        TdmMasterData& m = dm();
        h.field(u"CurCode").setValue(m.taCompany.field(u"CurCode").value());
        h.field(u"CurRate").setFloat(1.0);
        h.field(u"PaymentTerm").setValue(m.taTerms.field(u"TermsCode").value());
        h.field(u"PaymentMethod").setValue(m.taPayment.field(u"PaymentMethodCode").value());
        h.field(u"Deposit").setFloat(0);
    }
    h.field(settings().dateField).setDate(sys::today());
    // The due-date rule runs last, after the document date has been set to today.
    call(settings().dueDate);
}

void LinedDocumentWindow::documentSaved(bool added)
{
    // The print question is asked only for a newly added document, with its number as the
    // argument.
    if (added && ui::messages().confirm(LANG_KEY("PrintInvoice"), header().field(numberField()).asString()))
        printDocument();
}

void LinedDocumentWindow::renumbered()
{
    // Sums the lines first, then applies discount 1 and then discount 2 on pricing documents.
    call(m_lined.sumLines);
    if (m_lined.pricing) {
        call(pricing().discount1);
        call(pricing().discount2);
    }
}

void LinedDocumentWindow::focusLineGridColumn(int column)
{
    // The data module asks from inside a field's check: the move waits until the field holds its value,
    // since entering the quantity column asks for the quantity of the item now in the line.
    QMetaObject::invokeMethod(this, [this, column] { moveToLineColumn(column); }, Qt::QueuedConnection);
}

// --- checks ---

void LinedDocumentWindow::ValidateDocument()
{
    // The currency and partner checks run only while the header is being edited. The line count
    // and partner validation run in every mode.
    db::Table& h = header();
    if (h.isEditing()) {
        if (m_lined.pricing)
            requireCurrency();
        if (h.field(partnerField()).asString().isEmpty())
            refuseAt(controls().partner, settings().inputPartner);
    }
    if (lines().isEmpty())
        refuseAt(controls().grid, LANG_KEY("NoItem"));
    validatePartner();
    // A line whose item is not in the stock file (it left it meanwhile) would move no stock.
    if (settings().stockReason.isEmpty())
        return;
    if (const QVariant unknownItem = lineWithUnknownItem(lines(), dm().taStock); !unknownItem.isNull()) {
        // The line with the unknown item is made current by its ItemNo, so the message and the
        // focus point at it.
        lines().locate(QStringLiteral("ItemNo"), {unknownItem});
        ui::messages().error(LANG_KEY("InvaildStockCode"));
        moveToLineColumn(ColStockCode);
        abort();
    }
}

void LinedDocumentWindow::requireCurrency()
{
    // Lines are priced at the document's rate, and a rate of 0 is no rate.
    const db::Table& h = header();
    // A rate of exactly 0, or an empty currency code, is refused at the currency control.
    if (h.field(u"CurCode").asString().isEmpty() || h.field(u"CurRate").asFloat() == 0)
        refuseAt(m_pricingControls.currency, LANG_KEY("InputCur"));
}

// A typed code must name an item, or the line keeps its code. The line's own code is not tested again
// where the line's rules remember it (OldStockCode).
void LinedDocumentWindow::refuseUnknownStockCode(const QVariant& code) const
{
    const QString typed = code.toString();
    // Nothing is tested while lines are being copied or the header is not being edited. An empty
    // code lets a line lose its item.
    if (copyingLines || !header().isEditing() || typed.isEmpty())
        return;
    db::Table& stock = dm().taStock;
    // LineRules with the reader on leaves the test to the line's rules. LineRules without the
    // reader, and Code, accept the code in OldStockCode unchanged. CodeOrBarCode with the reader
    // on accepts a known bar code. Every other code must match a StockCode, or invalidStockCode
    // throws.
    switch (m_lined.stockCodes) {
    case StockCodeReading::LineRules:
        if (UseBarCodeReader)
            return;   // the line's rules read the code and say "InvaildStockCode"
        [[fallthrough]];
    case StockCodeReading::Code:
        if (typed == dm().OldStockCode)
            return;
        break;
    case StockCodeReading::CodeOrBarCode:
        if (UseBarCodeReader &&
            !stock.lookup(QStringLiteral("StockBarCode"), {typed}, QStringLiteral("StockCode")).isNull())
            return;
        break;
    }
    if (stock.lookup(QStringLiteral("StockCode"), {typed}, QStringLiteral("StockCode")).isNull())
        invalidStockCode();
}

// --- lines ---

bool LinedDocumentWindow::findItem(const QString& code) const
{
    // Puts taStock on the item named by code and reports whether it was found.
    db::Table& stock = dm().taStock;
    switch (m_lined.stockCodes) {
    case StockCodeReading::Code:
        break;
    case StockCodeReading::LineRules:
        // With the reader on, the line's rules have put the stock table on the item already.
        if (UseBarCodeReader && stock.field(u"StockCode").asString() == code)
            return true;
        break;
    case StockCodeReading::CodeOrBarCode:
        // The stock code is tried first. A bar code is tried only when the reader is on.
        return stock.locate(QStringLiteral("StockCode"), {code}) ||
               (UseBarCodeReader && stock.locate(QStringLiteral("StockBarCode"), {code}));
    }
    return stock.locate(QStringLiteral("StockCode"), {code});
}

void LinedDocumentWindow::stockCodeExit(bool onward)
{
    // Does nothing outside header editing. Otherwise it puts the item's own code in the line,
    // takes the item, and may move to the next column.
    if (!header().isEditing())
        return;
    db::Table& line = lines();
    db::Table& stock = dm().taStock;
    const QString code = line.field(u"InventoryCode").asString();
    if (m_lined.stockCodes == StockCodeReading::LineRules) {
        if (FoundByBarCode) {
            // The line's rules took the item a bar code named: the line takes the item's own code.
            FoundByBarCode = false;
            // A bar code that is not found leaves the line as it is. Either way the exit ends here
            // without taking the item.
            if (stock.locate(QStringLiteral("StockBarCode"), {code})) {
                if (!line.isEditing())
                    line.edit();
                line.field(u"InventoryCode").setValue(stock.field(u"StockCode").value());
            }
            return;
        }
        if (code.isEmpty())
            return;   // the line's rules let a line lose its item
    }
    // Whether findItem returns or invalidStockCode throws, the stock table goes back to its
    // StockCode index.
    const auto codeOrder = qScopeGuard([&stock] { stock.setIndexFields(QStringLiteral("StockCode")); });
    if (!findItem(code))
        invalidStockCode();
    // A scanned bar code stands for the item: the line keeps the item's own code.
    if (stock.field(u"StockCode").asString() != code)
        line.field(u"InventoryCode").setValue(stock.field(u"StockCode").value());
    takeStockItem(line, stock);
    // The move to columnAfterCode is skipped when the exit is not onward, or when a list choice is
    // already sending the focus to the quantity column.
    if (onward && !m_stockChosen)
        moveToLineColumn(m_lined.columnAfterCode);
}

void LinedDocumentWindow::enterLineColumn(int column)
{
    // m_gridColumn remembers the last column. Only a change into ColQuantity during editing opens
    // quantity entry, so a repeated signal for the same column does nothing.
    const int previous = std::exchange(m_gridColumn, column);
    if (!header().isEditing() || previous == column || column != ColQuantity)
        return;
    ui::guarded(this, [&] { quantityEntry(); });
}

void LinedDocumentWindow::quantityEntry()
{
    if (!header().isEditing())
        return;
    requireCurrency();
    // Passes the unit dialog, the line, the stock table, a move to the unit price and the line's
    // range check. The last-price rule runs only when the quantity is taken as OfItem.
    if (enterLineQuantity(
            *DlgShowUnit, lines(), dm().taStock, [this] { moveToLineColumn(ColUnitPrice); },
            [this] { return dm().lineInRange(settings().document, lines()); }) == LineQuantity::OfItem)
        call(pricing().lastPrice);
}

// --- discounts (total = ForeignItemTotal) ---

DiscountRules LinedDocumentWindow::discountRules()
{
    // Discount 1, discount 2 and the journal-discount rule are handed to the shared discount exits
    // as callbacks.
    return {[this] { call(pricing().discount1); }, [this] { call(pricing().discount2); },
            [this] { call(pricing().journalDiscount); }};
}

void LinedDocumentWindow::discountRate1Exit()
{
    documents::discountRate1Exit(header(), discountRules());
}

void LinedDocumentWindow::discountAmount1Exit()
{
    documents::discountAmount1Exit(header(), discountRules());
}

void LinedDocumentWindow::discountRate2Exit()
{
    documents::discountRate2Exit(header(), discountRules());
}

void LinedDocumentWindow::discountAmount2Exit()
{
    documents::discountAmount2Exit(header(), discountRules());
}

// --- copies ---

void LinedDocumentWindow::copyFrom(const CopySource& source)
{
    // The due date is recomputed only when the copy succeeds.
    if (copyDocument(this, header(), lines(), source))
        call(settings().dueDate);
}

void LinedDocumentWindow::copyFromOther(CopySource source, const QString& table, const QString& file, const QString& index)
{
    db::DataSource& documents = dm().*pricing().otherDocuments;
    // The lines table for other documents is created on the first copy, linked to the documents by
    // number, and reused on later copies.
    if (!m_otherLines) {
        m_otherLines = localTable(dm(), table, file, index);
        m_otherLines->setMaster(&documents, numberField());
    }
    // The search twin is the window's own for the whole session (the number checks read it): only the
    // lines' table is the copy's.
    source.documents = &documents;
    source.lines = m_otherLines.get();
    source.numberField = numberField();
    // Only this lines table is given to the copy as its own.
    source.ownTables = {m_otherLines.get()};
    copyFrom(source);
}

}  // namespace documents

// The lined-document frame on the entry-window frame: every document whose lines name stock items (the
// invoice and sales return, the vendor invoice and purchase return, the delivery note) is this frame
// configured by a LinedDocumentSettings record, with the header and totals the window builds. It holds the
// line grid and its stock column, what a code left in that column takes into the line, the moves between
// the columns, the unknown-item checks, the popup menu's standard commands, the print question and the
// grid's texts. A priced document adds the pricing part (documents::Pricing): the currency and rate the
// lines are priced at, the quantity dialog and the price proposal after it, the two header discounts, the
// header lookups every priced document has (salesman, terms, method) and the copy of another document.
//
//   TfmThing::TfmThing(QWidget* owner) : LinedDocumentWindow(thingSettings(), owner)
//   {
//       ... PageControl1 with its pages: DBEditNo = edit(page, ...), dialogCombo(...), form().addColumn(...) ...
//       // the grid below the header, the totals below it; the controls the frame moves the cursor to
//       placeLines(PageControl1, {.number = DBEditNo, .date = DBDateDate, .partner = wwDBLCDlgClientCode})
//           ->addWidget(buildTotals());
//       setPricingControls({.currency = wwDBLCCurCode, ...});   // a priced document
//       const Commands commands = buildMenu([this](QMenu* popup) { ...the window's copies... });
//       retranslate();
//       SetBrowseMode();
//   }
//   void validatePartner() override;   // optional: the partner's own check at Save
//
// Semantics kept on purpose (the tests hold them):
// - A code left in the stock cell, however the cell is left, is read as settings.stockCodes says and takes
//   the item's name and units into the line; onward along the line the cursor goes to columnAfterCode (an
//   item chosen in the stock list: to the quantity where choiceToQuantity). A code the stock file does not
//   know is refused in its cell, and so is a code cleared from it unless the line's rules read the codes
//   (StockCodeReading::LineRules); a line whose item left the stock file is refused at Save in a document
//   that moves stock ("InvaildStockCode").
// - Save refuses, in this order: a priced document without a currency and rate, a document without its
//   partner (settings.inputPartner) or without a line ("NoItem"), what validatePartner() refuses, then a
//   line whose item is no longer stocked; each refusal puts the cursor on what it names.
// - F6 in the grid takes the stock window's item into the line and goes on to the quantity.
// - Priced: the lines are priced at the header's rate, so the grid and the quantity dialog refuse the
//   cursor without a currency and a rate ("InputCur"); entering the quantity column asks the quantity
//   (TDlgShowUnit), then the document's price proposal runs; a rate changed (typed, chosen, F6) prices the
//   lines again.
// - The data module asks for a column from inside a field's check: the move waits until the field holds
//   its value.
// - Add dates the document today and (priced) takes the company's currency at rate 1, the first terms and
//   method and no deposit; a new document saved asks to print ("PrintInvoice").
#pragma once

#include "documents/EntryWindow.h"

#include <QKeySequence>
#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;
class TDlgShowUnit;

namespace documents {

class LineCodeCell;
struct CopySource;
struct DiscountRules;

// How a code typed into the stock column is read.
enum class StockCodeReading {
    Code,            // a stock code only (the purchase documents)
    LineRules,       // with the bar-code reader on, the line's rules read bar codes and the window leaves the
                     // code to them (the sales documents: FoundByBarCode)
    CodeOrBarCode,   // with the reader on, a bar code names the item as well and the line takes the item's
                     // own code (the delivery note)
};

// The columns every line grid orders alike, up to the quantity (the priced ones go on to the unit price).
enum LineColumn { ColMarks, ColStockCode, ColName, ColQuantity, ColUnitPrice };

// The popup menu's standard commands by component name and caption; Save without a key has its button only.
struct LinedCommands {
    CommandText print{}, search{}, resave{}, save{}, login{};   // login without a name: no "Login as Other User"
    lang::Key languages{};                            // the language submenu's title
    QKeySequence saveKey = QKeySequence(Qt::Key_F2);
};

// What a priced document adds.
struct Pricing {
    void (TdmMasterData::*discount1)() = nullptr;   // the header discounts from their rates
    void (TdmMasterData::*discount2)() = nullptr;
    void (TdmMasterData::*journalDiscount)() = nullptr;   // the rates into the lines' stock-journal rows
    void (TdmMasterData::*lastPrice)() = nullptr;         // the price proposal after a quantity
    db::DataSource TdmMasterData::*otherDocuments = nullptr;   // the search twin the copy of another one reads
};

struct LinedDocumentSettings {
    EntryWindowSettings entry;
    db::DataSource TdmMasterData::*lineSource = nullptr;   // the grid's
    StockCodeReading stockCodes = StockCodeReading::Code;
    int columnAfterCode = ColQuantity;
    bool choiceToQuantity = false;
    void (TdmMasterData::*sumLines)() = nullptr;   // the header's totals from the lines, after a renumbering
    LinedCommands commands;
    std::optional<Pricing> pricing;
};

// What the invoices and returns of either side share: numbered and dated as an invoice (InvoiceNo,
// InvoiceDate), kept in a period, searched in wwLDlgInvoice and re-saved all at once (Ctrl+F9).
LinedDocumentSettings invoiceShapedSettings();

// The priced documents' header controls the frame binds: their exits, lists and F6 keys.
struct PricingControls {
    ui::LookupEdit* currency = nullptr;
    QWidget* rate = nullptr;
    QWidget* salesman = nullptr;
    ui::LookupEdit* terms = nullptr;
    QWidget* method = nullptr;
    QWidget* discountRate1 = nullptr;
    QWidget* discountAmount1 = nullptr;
    QWidget* discountRate2 = nullptr;
    QWidget* discountAmount2 = nullptr;
};

class LinedDocumentWindow : public EntryWindow {
    Q_OBJECT
public:
    LinedDocumentWindow(LinedDocumentSettings settings, QWidget* owner);
    ~LinedDocumentWindow() override;

    ui::DBGrid* wwDBGrid1 = nullptr;
    TDlgShowUnit* DlgShowUnit = nullptr;   // a priced document's quantity dialog

    // What the grid and the fields do when they are left or entered while the document is written.
    // Leaving a line's stock code cell with a code typed or chosen: the item taken in; onward, the
    // cursor goes on along the line.
    void stockCodeExit(bool onward);
    void quantityEntry();   // priced: entering the quantity column
    void discountRate1Exit();
    void discountAmount1Exit();
    void discountRate2Exit();
    void discountAmount2Exit();

    void ValidateDocument() override;
    void focusLineGridColumn(int column) override;

protected:
    // The popup menu's commands, as made by buildMenu().
    struct Commands {
        QAction* print;
        QAction* search;
        QAction* resave;
        QAction* save;
        QAction* login;   // nullptr without one
    };

    // The grid below `headerPanel` in the body, laid out with it; the window adds what goes below the grid.
    // `controls` gets the grid and goes to setControls(); its number field is typed only from Add until
    // the document has lines and opens the search on a double click; a priced document's date, left, sets
    // the due date, the journal dates and the period (dateExit()).
    QVBoxLayout* placeLines(QWidget* headerPanel, EntryControls controls);
    void setPricingControls(const PricingControls& controls);
    // Print (F10), Search, the window's `copies`, the language submenu, Resave all (Ctrl+F9), Save and
    // Login as Other User (Ctrl+F1), in that order.
    Commands buildMenu(const std::function<void(QMenu* popup)>& copies);

    // The partner at Save, after the lines' test and before the items' (an inactive customer).
    virtual void validatePartner() {}
    // A priced document's copy; once made, the due date follows the terms the source brought.
    void copyFrom(const CopySource& source);
    // The copy from another document of this kind, the search twin's: its lines read by a window-local
    // table (`table` of `file`, in `index` order) made at the first copy.
    void copyFromOther(CopySource source, const QString& table, const QString& file, const QString& index);
    void requireCurrency();   // priced: "InputCur" and an abort without a currency and a rate
    void call(void (TdmMasterData::*rule)());
    db::DataSource& lineSource() const;
    const LinedDocumentSettings& linedSettings() const { return m_lined; }

    // Lines copied from a saved document come with their codes checked already.
    bool copyingLines = false;

    void applyMode(bool editing) override;
    void setNewDocumentDefaults() override;
    void documentSaved(bool added) override;
    void renumbered() override;
    void retranslate() override;

private:
    const Pricing& pricing() const { return *m_lined.pricing; }
    bool findItem(const QString& code) const;   // the stock table on the item `code` names
    void refuseUnknownStockCode(const QVariant& code) const;
    void enterLineColumn(int column);
    DiscountRules discountRules();

    LinedDocumentSettings m_lined;
    PricingControls m_pricingControls;
    LineCodeCell* m_stockCell = nullptr;
    std::function<void(db::Field&, const QVariant&)> m_dataModuleCodeCheck;   // put back at close
    std::unique_ptr<db::Table> m_otherLines;
    int m_gridColumn = -1;
    bool m_stockChosen = false;   // the code came from the stock list
};

}  // namespace documents

// The entry-window frame: every document window (invoice, sales return, delivery note, receipt, vendor
// invoice, purchase return, vendor payment, stock adjustment) is this frame configured by an
// EntryWindowSettings record. It holds the Add, Edit, Delete, Cancel and Save commands with their rights,
// the document and journal numbers of systemno.DB with their uniqueness loops and give-back, the
// accounting periods, the closed year, search, the language hot keys, logging on as another user and
// re-saving every document; the posting is the data module's dataset events, never the window's.
//
//   class TfmThing : public documents::EntryWindow {
//       TfmThing(QWidget* owner) : EntryWindow(thingSettings(), owner)
//       {
//           ... the controls on body() through edit(), dateEdit(), combo(), dialogCombo(), their labels
//           through caption() and form(), the navigator and search button through makeBrowseControls() ...
//           setControls({.number = DBEditNo, .date = DBDateDate, .partner = wwDBLCDlgClientCode, .grid = grid});
//           SetBrowseMode();
//       }
//       void ValidateDocument() override;   // the save checks, each refusing through refuseAt()
//   };
//
// Semantics kept on purpose (the tests hold them):
// - Add: the New right; the numbers read from their counters, raised unasked past any in use, the
//   counters advanced at once; setNewDocumentDefaults(); the cursor to the partner, or to the number where
//   the document has none. A refused Add gives the numbers back and leaves the window in browse.
// - Edit and Delete: their right, a record, an open period, the question, no payment against the document;
//   the header's record lock is held from there until Save, Cancel or the window's close.
// - Save: the lines posted, ValidateDocument(), the closed year, the numbers made free (a new document asks
//   before it takes another), the period; the apply; a key violation on a number another copy committed
//   meanwhile goes round the renumbering once more (retryTakenNumber). documentSaved() follows, and with
//   nextAfterSave a new document is begun at once.
// - Cancel: the question; the numbers a new document took given back while nobody took a later one.
// - The frame moves the cursor itself, to the controls setControls() named; a control on a tab shows
//   its tab first.
// - A document without lines (its descriptor's lines empty) is one row of its header table.
// - Closing, however it comes, discards a document still being written and puts back every link, filter
//   and table the window laid on the data module.
#pragma once

#include "data/DataModulePorts.h"
#include "data/PartySide.h"
#include "data/dmMData.h"
#include "platform/lang/Key.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/RecordWindow.h"
#include "platform/ui/WindowTexts.h"

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QDate;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;

namespace reports {
struct ReportContext;
}

namespace ui {
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBLookupCombo;
class DBLookupDialogCombo;
class DBText;
class DBNavigator;
class LanguageHotKeys;
}

namespace documents {

struct EntryWindowSettings {
    double fid = 0;                             // function number of the rights checks
    // Its header, lines, their master and the number field: TdmMasterData::describe(document).
    TdmMasterData::Document document = TdmMasterData::Document::Invoice;
    db::Table TdmMasterData::*search = nullptr;   // the header table's search twin
    QString numberCounter, numberFallback;      // systemno.DB field and the number of an empty counter
    QString journalField;                       // ARJnlNo; empty for windows without a journal number
    QString journalCounter, journalFallback;
    QString journalTable;                       // the party's journal: existence test of a journal number (JnlNo)
    bool sharesOpenItems = false;               // its numbers stand in the party's open items with other kinds'
    bool allocationsLock = false;               // the party's payment allocations forbid Edit and Delete
    QString dateField, periodField;             // InvoiceDate, Period
    void (TdmMasterData::*dueDate)() = nullptr;  // the due date again when the date was left
    QString stockReason;                        // the lines' Reason in the stock journal ("Invoice")
    const data::PartySide* party = &data::customerSide;   // the customer or vendor of the document; none: nullptr
    bool writesLastPrices = true;               // the party's last prices name the document (a return's do not)
    bool quietPriceRecalc = true;               // RecalcForeignPrices skips the line checks (ResaveMode)
    std::vector<db::Table TdmMasterData::*> tables;   // opened at create, closed at close
    QString searchDialog;                       // wwLDlgInvoice: the lookup dialog over the header table
    lang::Key searchColumns{};                  // its column list in the language file
    bool languageKeys = true;                   // Ctrl+B/E/S and Ctrl+F1
    // The payments: the number is the journal number, tested in journalTable; the general-ledger lines
    // follow the header on ledgerField (the journal field when empty); the search dialog runs over the
    // twin's source and positions the header; after "NotInPeriod" the open-period test still runs; Delete
    // tests the period before the empty table.
    QString ledgerField;
    db::DataSource TdmMasterData::*searchSource = nullptr;
    bool notInPeriodGoesOn = false;
    bool deletePeriodFirst = false;
    // Add assigns the period of the new document's date at once. A date in no period or a locked one is
    // reported, and the document stays in the window for the clerk to date it.
    bool assignPeriodAtAdd = false;
    // A payment that stores no period code keeps it in the data module (PaymentPeriod) in place of
    // periodField: after "NotInPeriod" it takes today's period, and Edit and Delete set it unasked from
    // the stored date before they test it.
    QString TdmMasterData::*periodStore = nullptr;
    // A journal the search moves to the chosen document as well (taApJnl).
    db::Table TdmMasterData::*searchJournal = nullptr;
    bool resaveAll = false;                     // Ctrl+F9
    lang::Key resaveCaption{};                  // progress caption with the document number
    lang::Key resaveFirstCaption{};             // the first caption, where it differs from the others
    lang::Key inputPartner{};                   // the refusal of a document without its partner ("InputClient")
    lang::Key caption{};                        // the window's title
    const char* section = nullptr;              // the window's section of the language file
    bool buttonHints = false;                   // the buttons' hints from the section as well
    // The print command (F10) and Yes to the print question: the document's print dialog.
    void (*print)(QWidget* owner, const reports::ReportContext& context) = nullptr;
    // The general-ledger link (a companion program beside the program) and the voucher numbers it adds to
    // the journal numbers' test; a document the ledger never sees (the stock adjustment) leaves both alone.
    bool ledgerLink = true;
    // Before Save takes a free number in place of one in use: this question with the free number
    // ("UsedBy"); unset, the fixed text naming both numbers.
    lang::Key numberQuestion{};
    // A number another copy committed while Save applied: asked and renumbered at once. Without, the
    // failure is shown and the next Save asks.
    bool retryTakenNumber = true;
    // A new document saved, the next one is begun at once, its number asked for as at Save.
    bool nextAfterSave = false;
};

// A popup command's component name and caption.
struct CommandText {
    const char* name = nullptr;
    lang::Key caption{};
};

// The controls the frame moves the cursor to, handed to it once the window built them.
struct EntryControls {
    ui::DBEdit* number = nullptr;
    QWidget* date = nullptr;
    QWidget* partner = nullptr;       // the customer's or vendor's lookup
    ui::DBGrid* grid = nullptr;       // the lines
    QWidget* afterEdit = nullptr;     // where Edit leaves the cursor; unset, where it was
    QWidget* afterCancel = nullptr;   // where Cancel, and a No to its question, leave it
};

class EntryWindow : public ui::RecordWindow, public DocumentWindowPort {
    Q_OBJECT
public:
    // Logs on again (the shell's logon window); true when a user logged on. Installed by the shell.
    static std::function<bool(QWidget* owner)>& logonAsOtherUser();
    // Shows the user in the main window's status line after a new logon. Installed by the shell.
    static std::function<void(const QString& text)>& showUserStatus();
    // Where the companion accounting programs are looked for; the program's folder unless set.
    static QString& programFolder();
    // Opens a master-file window by its class ("TfmCurrency") modally, through the main menu's gate (the
    // Read right on its function number); false when it was refused or is not built. Installed by the shell.
    static std::function<bool(const QString& windowClass)>& openMasterWindow();

    EntryWindow(EntryWindowSettings settings, QWidget* owner);
    ~EntryWindow() override;

    ui::DBNavigator* DBNavigator1 = nullptr;   // made by makeBrowseControls()
    QPushButton* sbSearch = nullptr;

    bool isEditing() const override;

    // --- the frame's operations ---
    void SetEditMode();
    void SetBrowseMode();
    bool IsPeriodOpen();
    void AssignPeriod();
    virtual void ValidateDocument() = 0;   // aborts on the first failure, after its message
    // The sender tells where the call comes from: Save asks before another number is taken. A number
    // no raise can free is said to be taken ("UsedBy"); Add and Save stop there.
    void MakeDocumentNoUnique(QObject* sender);
    void MakeJournalNoUnique(QObject* sender);
    void AdvanceSystemNumbers();
    void SyncStockJournalDates();
    void RecalcForeignPrices();
    void ApplyCurrencyRate() override;

    // The cursor to one of the controls setControls() named (nothing when the window has none).
    void focusNumberField();
    void focusDateField();
    void focusPartnerLookup() override;
    // The cursor to `column` of the current line (the first line of an empty grid).
    void focusLineGridColumn(int column) override;

    // F6 in `control` opens the master window `windowClass`; when the document is still being written
    // afterwards, `takeRow` copies the master's current row into it.
    void addMasterShortcut(QWidget* control, const QString& windowClass, std::function<void()> takeRow);
    void openMaster(const QString& windowClass, const std::function<void()>& takeRow);

    // Commands that the popup menu and keys reach.
    void searchDocument();   // browse mode only: the header table positioned on the document chosen
    void printDocument();    // browse mode only
    void resaveAllDocuments();
    void logOnAsOtherUser();
    void dateExit();

    const TdmMasterData::DocumentDescriptor& descriptor() const { return TdmMasterData::describe(m_settings.document); }
    db::Table& header() const { return dm().*descriptor().header; }
    db::Table& lines() const { return dm().*descriptor().lines; }
    db::DataSource& headerSource() const { return dm().*descriptor().headerSource; }
    bool hasLines() const { return descriptor().lines != nullptr; }
    QString numberField() const { return QString::fromLatin1(descriptor().numberField); }
    QString partnerField() const { return QString::fromUtf16(m_settings.party->codeField); }
    const EntryWindowSettings& settings() const { return m_settings; }
    QString reservedDocumentNo() const { return m_reservedNo; }

protected:
    static TdmMasterData& dm() { return *dmMasterData; }

    // Steps a window fills in.
    virtual void applyMode(bool editing) {}   // the window's own controls in browse or edit mode
    virtual void setNewDocumentDefaults() {}
    virtual void documentSaved(bool added) {}   // after Save's apply, back in browse
    virtual void renumbered() {}   // the lines moved to a new number: the header's totals again

    // The controls the frame focuses, once they are built.
    void setControls(const EntryControls& controls);
    const EntryControls& controls() const { return m_controls; }
    // The header's navigator (DBNavigator1) and search button (sbSearch) on `page`, shown in browse
    // mode only; the button runs the search. The row they stand in, for the window to lay out.
    QHBoxLayout* makeBrowseControls(QWidget* page);

    // The window's texts and its form builder over the header's record (platform/ui/FormBuilder.h).
    ui::WindowTexts& texts() { return m_texts; }
    ui::FormBuilder& form() { return m_form; }
    // The header's controls, by the component names the language file and the tests know: an edit, a
    // date and a text on a header field (a text on `source`'s field where given), a list on `list`'s
    // `code` column and a list with its dialog, their column lists following a language switch.
    ui::DBEdit* edit(QWidget* parent, const char* objectName, const char* field, bool readOnly = false);
    ui::DBDateEdit* dateEdit(QWidget* parent, const char* objectName, const char* field);
    ui::DBText* text(QWidget* parent, const char* objectName, const char* field, db::DataSource* source = nullptr);
    ui::DBLookupCombo* combo(QWidget* parent, const char* objectName, const char* field, db::DataSource* list,
                             const char* code, const lang::Key& columns);
    ui::DBLookupDialogCombo* dialogCombo(QWidget* parent, const char* objectName, const char* field,
                                         db::DataSource* list, const char* code, const lang::Key& columns);
    // The cursor to `column` of the current line, at once.
    void moveToLineColumn(int column);
    // The tab page holding `control` shown (nothing for a control on no tab).
    void showPageOf(QWidget* control);
    // The message, the cursor to `control`, and the command ends.
    [[noreturn]] void refuseAt(QWidget* control, const lang::Key& key, MessagePort::Kind kind = MessagePort::Kind::Information);

    void addRecord() override;
    void editRecord() override;
    void deleteRecord() override;
    void cancelRecord() override;
    void saveRecord() override;

    // The number field was left while adding: a number in use becomes the next free one, unasked.
    void numberFieldExit();
    // The number field typed only from Add until the document has lines, its exit as above.
    void bindNumberField(ui::DBEdit* edit);

    // Texts that follow a language switch, all in texts(): the title (settings.caption), the buttons and
    // the search button by their component names in settings.section ("BitBtnSave.Caption"), a label's
    // caption, a popup command's and a submenu's caption.
    QLabel* caption(const char* objectName, const lang::Key& key, QWidget* parent = nullptr);
    // A popup command (RecordWindow::addCommand) in `menu`; none (nullptr) when the text names none.
    QAction* command(QMenu* menu, const CommandText& text, const QKeySequence& shortcut, std::function<void()> handler,
                     bool visible = true);
    QMenu* submenu(QMenu* menu, const char* objectName, const lang::Key& title);
    void retranslate() override;
    [[noreturn]] static void abort();
    [[noreturn]] void refuse(const lang::Key& key, MessagePort::Kind kind = MessagePort::Kind::Information);

private:
    void addFrom(QObject* sender);   // Add, its numbers tested as the sender would (Add, or Save going on)
    void focusControl(QWidget* control);
    void cancelLines();
    bool allowed(int kind) const;
    void checkRight(int kind);
    bool hasPayments();
    bool documentNoUsed(const QString& number);
    bool journalNoUsed(const QString& number);
    bool numberTakenMeanwhile();   // the document's or journal number now stands in the tables
    bool takesFreeNumber(const QString& typed, const QString& replacement);   // Save's question
    void refuseClosedYear();       // Save of a document dated before the company's start date
    void lockDocument();
    void releaseDocument() noexcept;
    void renumberDocument(const QString& from, const QString& to);
    void searchInTwin();
    void giveBackNumbers();
    bool keepsPeriod() const;
    QVariant periodCode() const;
    void setPeriodCode(const QVariant& code);
    QVariant periodOf(const QDate& date);   // the first period holding the date, null when none
    void periodFromStoredDate();
    void openTables();
    void closeTables();

    // Links and filters this window laid on the data module's tables, put back as found when it closes.
    void linkDetail(db::DataSet& detail, db::DataSource* master, const QString& masterFields);
    void restoreLinks();
    struct DetailLink {
        db::DataSet* detail;
        db::DataSource* master;
        QString masterFields;
    };
    std::vector<DetailLink> m_links;

    EntryWindowSettings m_settings;
    ui::WindowTexts m_texts;
    ui::FormBuilder m_form;
    EntryControls m_controls;
    QString m_reservedNo;
    QString m_reservedJournalNo;
    std::vector<db::DataSet*> m_opened;
    ui::LanguageHotKeys* m_hotKeys = nullptr;
    std::unique_ptr<MessagePort> m_messages;
    MessagePort* m_previousMessages = nullptr;
};

}  // namespace documents

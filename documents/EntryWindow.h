// Base of the document entry windows (invoice, sales return, delivery note, receipt, vendor invoice,
// purchase return, vendor payment, stock adjustment): the Add, Edit, Delete, Cancel and Save commands with
// their rights, the reservation of document and journal numbers in systemno.DB with its uniqueness loops
// and give-back, the accounting-period checks, search, the language hot keys, logging on as another user
// and re-saving every document. A window is configured by an EntryWindowSettings record and overrides the
// steps that differ. The window holds no posting rules: the data module's dataset events do the posting.
#pragma once

#include "data/DataModulePorts.h"
#include "data/dmMData.h"
#include "platform/lang/Key.h"
#include "platform/ui/RecordWindow.h"

#include <functional>
#include <memory>
#include <vector>

class QDate;
class QLabel;
class QWidget;

namespace ui {
class DBEdit;
class LanguageHotKeys;
class LookupEdit;
}

namespace documents {

struct EntryWindowSettings {
    double fid = 0;                             // function number of the rights checks
    TdmMasterData::Document document = TdmMasterData::Document::Invoice;
    db::Table TdmMasterData::*header = nullptr;
    db::DataSource TdmMasterData::*headerSource = nullptr;   // the lines' master
    db::Table TdmMasterData::*search = nullptr;   // the header table's search twin
    db::Table TdmMasterData::*lines = nullptr;
    QString numberField;                        // InvoiceNo
    QString numberCounter, numberFallback;      // systemno.DB field and the number of an empty counter
    QString journalField;                       // ARJnlNo; empty for windows without a journal number
    QString journalCounter, journalFallback;
    QString journalTable;                       // ARJNL: existence test of a journal number (JnlNo)
    QString openItemTable;                      // Arunpay: open items shared with other document kinds
    QString paymentTable;                       // ARPAID: allocations that forbid Edit and Delete
    QString dateField, periodField;             // InvoiceDate, Period
    void (TdmMasterData::*dueDate)() = nullptr;  // the due date again when the date was left
    QString stockReason;                        // the lines' Reason in the stock journal ("Invoice")
    QString partnerField = QStringLiteral("ClientCode");   // the customer or vendor of the document
    db::Table TdmMasterData::*lastPrices = &TdmMasterData::taLastPrice;   // the partner's last prices; none: nullptr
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

    // F6 in `control` opens the master window `windowClass`; when the document is still being written
    // afterwards, `takeRow` copies the master's current row into it.
    void addMasterShortcut(QWidget* control, const QString& windowClass, std::function<void()> takeRow);
    void openMaster(const QString& windowClass, const std::function<void()>& takeRow);

    // Commands that the popup menu and keys reach.
    void searchDocument();   // browse mode only: the header table positioned on the document chosen
    void resaveAllDocuments();
    void logOnAsOtherUser();
    void dateExit();

    db::Table& header() const { return dm().*m_settings.header; }
    db::Table& lines() const { return dm().*m_settings.lines; }
    const EntryWindowSettings& settings() const { return m_settings; }
    QString reservedDocumentNo() const { return m_reservedNo; }

protected:
    static TdmMasterData& dm() { return *dmMasterData; }

    // Steps a window fills in.
    virtual void applyMode(bool editing) {}   // the window's own controls in browse or edit mode
    virtual void setNewDocumentDefaults() {}
    virtual void focusNumberField() {}
    virtual void focusDateField() {}
    virtual void focusGrid() {}
    virtual void printAfterSave() {}   // the print question after a new document was saved
    virtual QWidget* numberEdit() const = 0;
    virtual void renumbered() {}   // the lines moved to a new number: the header's totals again

    void addRecord() override;
    void editRecord() override;
    void deleteRecord() override;
    void cancelRecord() override;
    void saveRecord() override;

    // The number field was left while adding: a number in use becomes the next free one, unasked.
    void numberFieldExit();
    // The number field typed only from Add until the document has lines, its exit as above.
    void bindNumberField(ui::DBEdit* edit);

    // Texts that follow a language switch: a label's caption and a lookup's column list, both taken again
    // from the language file by retranslateTexts().
    QLabel* caption(const char* objectName, const lang::Key& key, QWidget* parent = nullptr);
    void setLookup(ui::LookupEdit* lookup, db::DataSource* source, const char* field, const lang::Key& columns);
    void retranslateTexts();
    static void abort();
    void refuse(const lang::Key& key, MessagePort::Kind kind = MessagePort::Kind::Information);

private:
    bool allowed(int kind) const;
    void checkRight(int kind);
    bool hasPayments();
    bool documentNoUsed(const QString& number);
    bool journalNoUsed(const QString& number);
    bool numberTakenMeanwhile();   // the document's or journal number now stands in the tables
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
    std::vector<std::pair<QLabel*, lang::Key>> m_captions;
    std::vector<std::pair<ui::LookupEdit*, lang::Key>> m_lookupColumns;

    EntryWindowSettings m_settings;
    QString m_reservedNo;
    QString m_reservedJournalNo;
    std::vector<db::DataSet*> m_opened;
    ui::LanguageHotKeys* m_hotKeys = nullptr;
    std::unique_ptr<MessagePort> m_messages;
    MessagePort* m_previousMessages = nullptr;
};

}  // namespace documents

// Base of the master-file windows (customers, vendors, stock items, salesmen): the buttons on the right
// with their hints and out of the tab order, the navigator, browse and edit states, the New, Edit and
// Delete rights on the window's function number (SUPERVISOR passes), the questions and refusals with the
// record's code, the next code for a new record, a used code raised to the next free one, the search
// button beside the code with its lookup dialog, the language hot keys, and the tables the window opens
// and closes. A window is configured by a MasterWindowSettings record and fills in its own controls,
// defaults and checks through the virtual steps below.
#pragma once

#include "masters/DataModuleMessages.h"
#include "masters/OwnedTables.h"
#include "platform/lang/Key.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/RecordWindow.h"
#include "platform/ui/WindowTexts.h"

#include <QStringList>
#include <initializer_list>
#include <utility>
#include <vector>

class QGridLayout;
class QLabel;
class QTabWidget;
class QToolButton;
class TdmMasterData;

namespace db {
class DataSet;
class DataSource;
class Table;
}
namespace ui {
class DBComboBox;
class DBEdit;
class DBMemo;
class DBNavigator;
}

struct MasterWindowSettings {
    // How a code found in use while adding is dealt with.
    enum class CodeStyle {
        NoticeThenRaise,   // "UsedBy" with the code, then raised until free (customers, vendors, stock)
        RaiseThenAsk,      // raised silently on leaving the code; Save asks "UsedBy" with the new code first
    };

    const char* formName;                 // objectName, "fmClient"
    const char* section;                  // language-file section, "TfmClient"
    double fid = 0;                       // function number of the New, Edit and Delete rights
    db::Table* table = nullptr;           // taClient
    db::DataSource* source = nullptr;     // dsClient
    const char* keyField = "";            // ClientCode
    const char* codeEditName = "";        // DBEditClientCode
    int codeLength = 15;                  // longest next code Add may make
    int uniqueCodeLength = 15;            // longest code a raise of a used code may make
    CodeStyle codeStyle = CodeStyle::NoticeThenRaise;
    const char* nameField = "EName";      // required at Save ("InputName"); empty: the window checks names
    const char* balanceField = nullptr;   // a record with this non-zero is not deleted ("HaveBal")
    std::vector<db::DataSet*> tables;     // opened when closed, closed again on close
    const char* searchDialog = "";        // wwLpDlgClient: objectName; its columns "<name>.Columns"
    db::DataSource* searchSource = nullptr;   // the dialog's rows while adding (ClientSearch); none: no search then
    QStringList copiedFields;             // copied from the row chosen while adding
};

class MasterWindow : public ui::RecordWindow {
    Q_OBJECT
public:
    MasterWindow(TdmMasterData& dm, MasterWindowSettings settings, QWidget* owner);
    ~MasterWindow() override;

    QLabel* LabelCode;
    ui::DBEdit* codeEdit;         // named by the settings (DBEditClientCode)
    QToolButton* sbSearch;
    ui::DBNavigator* DBNavigator1;

    bool isEditing() const override;
    void done(int result) override;

    // Refuses an empty code ("InputCode") or name ("InputName"): the first page shown, the field
    // focused, the save aborted.
    virtual void ValidateRecord();
    // Only while adding: a code in use is raised to the next free one (see CodeStyle); `sender` is the
    // Save button or the code field. A code no raise can free stays: Save says it is taken ("UsedBy")
    // and aborts with the focus in the code.
    void MakeCodeUnique(QObject* sender);
    // The code a new record gets: "A0001" for an empty table, else the last code raised by one; empty
    // when the last code has nothing to raise.
    QString nextCode();
    // The search button: browse positions the table on the chosen row (the dialog opening on the code
    // shown, unless `fromShownCode` is off); adding copies the chosen row's fields into the new one;
    // editing does nothing.
    void search(bool fromShownCode = true);

    const MasterWindowSettings& settings() const { return settings_; }
    QString windowText(const char* key) const { return texts_.text(key); }
    QString windowText(const QString& key) const { return texts_.text(key); }

protected:
    // Steps a window fills in.
    virtual void setNewRecordDefaults() {}   // after the code, today's date and the data module's defaults
    virtual void showFirstPage() {}
    virtual QWidget* nameEdit() const = 0;   // focused after Cancel and a refused name
    virtual QWidget* editFocus() const { return nameEdit(); }   // focused when an edit begins
    virtual void recordCancelled() {}        // after Cancel: what belongs to the record is discarded
    virtual void recordEditStarted() {}      // the record was put in edit
    virtual void recordSaved(bool added) {}  // after a successful post
    virtual void formClosed() {}             // the window closes: before its tables are closed
    // The record's write at Save (posted, in one transaction) and at Delete (removed); a window whose
    // record carries rows of other tables writes them in the same transaction.
    virtual void writeRecord();
    virtual void removeRecord();

    void addRecord() override;
    void editRecord() override;
    void deleteRecord() override;
    void cancelRecord() override;
    void saveRecord() override;
    void retranslate() override;

    // The refusal with its message, then a silent abort.
    [[noreturn]] void refuse(const lang::Key& key, const QString& argument = {});
    void captioned(QWidget* control) { texts_.caption(control); }
    // The window's form builder (platform/ui/FormBuilder.h) over its section and its table's source;
    // the helpers below are its calls as the master windows make them.
    ui::FormBuilder& form() { return form_; }
    // A label captioned from the window's section, bound to its control for its mnemonic.
    QLabel* label(const char* name, QWidget* buddy) { return form_.label(name, buddy); }
    QWidget* codeRow() const { return codeRow_; }   // the code edit with the search button
    // The pages in one tab control (PageControl1) filling the window's body, each captioned by
    // "<page>.Caption".
    QTabWidget* addPages(std::initializer_list<QWidget*> pages) { return form_.addPages(body(), pages); }
    // The remark page (tsRemark): one memo of the window's table, named "DBMemo<field>".
    QWidget* remarkPage(const char* field, ui::DBMemo*& memo) { return form_.memoPage("tsRemark", field, memo); }
    // An empty page named `name`, for addPages().
    static QWidget* newPage(const char* name) { return ui::FormBuilder::newPage(name); }
    // A drop-down list of fixed choices bound to a field, storing `values`; their texts are the window's
    // to set (setItemText) in retranslate().
    ui::DBComboBox* choiceCombo(QWidget* parent, const char* name, const char* field,
                                std::initializer_list<const char*> values)
    {
        return form_.choiceCombo(parent, name, field, values);
    }
    // An edit bound to a field of the window's table, named "DBEdit<field>".
    ui::DBEdit* boundEdit(QWidget* parent, const char* field) { return form_.boundEdit(parent, field); }
    // Labelled controls two to a row of a four-column grid (label, control, label, control), from `row`
    // on; a pair without a label leaves its half of the row empty.
    using Labelled = ui::FormBuilder::Labelled;
    void addPairs(QGridLayout* grid, int& row, std::initializer_list<std::pair<Labelled, Labelled>> pairs)
    {
        form_.addPairs(grid, row, pairs);
    }
    QString code() const;
    db::Table& table() const { return *settings_.table; }
    // A new record named like one already filed may be a second copy of it: leaving any of `edits`
    // while adding asks "OldName" with the code of the record whose English name `english` holds
    // (looked up in the search rows); Yes goes back to the name.
    void questionFiledName(ui::DBEdit* english, std::initializer_list<ui::DBEdit*> edits);

    TdmMasterData& dm;

private:
    void requireRight(int kind);
    bool codeTaken(const QString& code);
    void postKeepingTyping();
    void setCodeEditable(bool editable);
    void codeLeft();
    void nameLeft(ui::DBEdit* english);
    void browseAfter();

    MasterWindowSettings settings_;
    DataModuleMessagesScope messages_;
    OwnedTables tables_;
    ui::WindowTexts texts_;
    ui::FormBuilder form_;
    QWidget* codeRow_;
    bool closing_ = false;
};

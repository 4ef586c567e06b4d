// The window every code table, the company information and the document numbers share: the data-module
// tables it opens only when they are closed and closes again (exactly those) when it closes, an optional
// editable grid wwDBGrid1 whose new rows, changes and deletions go straight to its table, labelled
// controls below it, Exit (or OK), the language hot keys, and captions and grid columns from the language
// file section named after the window class, applied again on every language switch. Leaving with a grid
// row begun or changed and not yet left asks, as Cancel does, whether to abandon it ("AbortRecord"), unless
// postRowOnClose keeps it (the opening dialogs, whose rows are cached until the party is saved). The data module's
// events check the rights and stamp the rows; the window itself checks nothing beyond the menu's Read
// right. The Add, Edit, Delete, Cancel and Save buttons of the record-window base are not used here.
#pragma once

#include "masters/DataModuleMessages.h"
#include "masters/OwnedTables.h"
#include "platform/ui/RecordWindow.h"
#include "platform/ui/WindowTexts.h"

#include <vector>

class QFormLayout;
class QLabel;
class QPushButton;
class TdmMasterData;

namespace db {
class DataSet;
class DataSource;
}
namespace ui {
class DBGrid;
class LanguageHotKeys;
}

struct CodeTableSetup {
    const char* formName;                 // objectName, "fmCurrency"
    const char* section;                  // language-file section, "TfmCurrency"
    std::vector<db::DataSet*> tables;     // opened when closed, closed on close
    db::DataSource* gridSource = nullptr; // the grid's rows; none: no grid
    bool okButton = false;                // BitBtnOK (the default button) in place of Exit
    bool postRowOnClose = false;          // a grid row still typed is kept on close, unasked (openings)
};

class CodeTableWindow : public ui::RecordWindow {
    Q_OBJECT
public:
    CodeTableWindow(TdmMasterData& dm, CodeTableSetup setup, QWidget* owner);
    ~CodeTableWindow() override;

    ui::DBGrid* wwDBGrid1 = nullptr;
    QPushButton* BitBtnOK = nullptr;

    // The text of a key of this window's section ("Caption", "<component>.Caption", "wwDBGrid1.Columns").
    QString windowText(const char* key) const;

    void done(int result) override;

protected:
    // Runs before the window closes (result: Accepted by OK, else Rejected); false keeps it open. The
    // tables are closed after it.
    virtual bool formClose(int result) { return true; }

    // A control below the grid with its label, captioned by "<labelName>.Caption".
    QLabel* addLabelled(const char* labelName, QWidget* control);
    // A control captioned by "<objectName>.Caption" (labels, buttons, check boxes).
    void addCaptioned(QWidget* control);
    QFormLayout* form() const { return form_; }

    void retranslate() override;

    TdmMasterData& dm;

private:
    bool commitTyping();   // edits and the grid row; false: a typed value was refused or the row kept

    CodeTableSetup setup_;
    DataModuleMessagesScope messages_;
    OwnedTables tables_;
    ui::WindowTexts texts_;
    QFormLayout* form_;
    ui::LanguageHotKeys* hotKeys_;
    bool closing_ = false;
};

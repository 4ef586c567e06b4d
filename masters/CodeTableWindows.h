// How the main menu and the first start open the windows of this folder: each code-table window by its
// class name ("TfmCurrency"), created under the busy cursor, shown modally through the modal runner and
// released; and the first-run set-up, which walks Company Information, Currency File, System Numbers File
// and Tax File one after the other.
#pragma once

#include <QString>
#include <functional>
#include <vector>

class QWidget;
class TdmMasterData;

struct CodeTableWindowEntry {
    QString className;                          // "TfmCurrency"
    std::function<void(QWidget* owner)> open;   // modal; returns when the window has closed
};

// TfmCurrency, TfmMethod, TfmTerms, TfmSystemNo, TfmTax, TfmCompany and TfmClass on the data module.
std::vector<CodeTableWindowEntry> codeTableWindows(TdmMasterData& dm);
// The same on the program's data module dmMasterData, taken when a window opens: for a catalogue of
// openers filled before the data module exists.
std::vector<CodeTableWindowEntry> codeTableWindows();

// The first-run set-up of an empty company table: the four windows in order, each modal. The rights gate
// of the menu is the caller's.
void runFirstRunWalk(TdmMasterData& dm, QWidget* owner);

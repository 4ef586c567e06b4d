// The main window's command table: every menu item and toolbar button with its caption, the function
// number (FID) whose Read right the gate tests, the window it opens and who owns that window.
// One table, so the menu, the toolbar, the rights seed and the tests all read the same numbers.
#pragma once

#include <QString>
#include <span>

enum class MenuGroup { System, Report, Maintenance, Utilities, Help, Edit };

// Owner of the window a command opens: the main window or the application object.
enum class CommandOwner { None, Main, App };

// A submenu that groups some items of a menu.
struct Submenu {
  const char* name;        // component name, e.g. "ARReports1"
  const char* caption;     // English caption
};

struct MenuCommand {
  const char* item;        // component name of the menu item, e.g. "InvoiceEntry1"
  const char* caption;     // English caption with its accelerator, e.g. "Sales &Invoice Entry"
  MenuGroup group;
  const Submenu* submenu;  // or nullptr
  int fid;                 // 0: no rights gate
  const char* window;      // class of the window opened, or nullptr for a command of the main window
  CommandOwner owner;
  bool hidden;             // exists but is not visible
  bool soleUser;           // runs the sole-user test after the gate (utilities)
  bool separatorBefore;
};

struct ToolButtonCommand {
  const char* button;      // e.g. "BitBtnInvoice"
  const char* hint;        // English hint
  const char* item;        // the menu item whose command it runs
};

std::span<const MenuCommand> menuCommands();
std::span<const ToolButtonCommand> toolButtonCommands();

// English captions of the top-level menus, by group.
const char* menuGroupCaption(MenuGroup group);
const char* menuGroupName(MenuGroup group);

// The command of a menu item by component name, or nullptr.
const MenuCommand* findMenuCommand(QStringView item);
// The first command that opens the window of this class ("TfmCurrency"), or nullptr.
const MenuCommand* findMenuCommandOpening(QStringView window);

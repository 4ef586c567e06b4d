// The controls every report and print dialog shares: the Preview, Print and Cancel row, the popup menu
// whose "Modify Report Format" item (F8) opens the layout designer, and how the preview window opens.
#pragma once

#include <functional>

class QAction;
class QDialog;
class QHBoxLayout;
class QMenu;
class QPushButton;

namespace reports {

struct PrintButtons {
    QPushButton* preview = nullptr;   // BitBtnPreview
    QPushButton* print = nullptr;     // BitBtnPrint
    QPushButton* cancel = nullptr;    // BitBtnCancel, rejects the dialog
    QHBoxLayout* row = nullptr;
};

// Preview and Print call the given commands.
PrintButtons makePrintButtons(QDialog& dialog, std::function<void()> preview, std::function<void()> print);

// PopupMenu1 on the dialog.
QMenu* makePopupMenu(QDialog& dialog);

// The preview window maximised with page-width zoom.
void maximisePreviewToPageWidth(QDialog& preview);

// ModifyVoucherFormat1 with F8, on the menu and the dialog; the command runs guarded.
QAction* addModifyFormatAction(QDialog& dialog, QMenu& menu, std::function<void()> command);

}  // namespace reports

/*
 * Builds the shared print-dialog pieces as free functions: a right-aligned Preview, Print and
 * Cancel row wired to given commands, the popup menu, its F8 format command and the preview
 * window's sizing. Everything made is a child of the passed dialog, but the returned row layout
 * has no parent until the caller places it.
 */
#include "reports/PrintDialogControls.h"

#include "platform/report/PreviewDialog.h"
#include "platform/ui/ExceptionHandler.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

namespace reports {

PrintButtons makePrintButtons(QDialog& dialog, std::function<void()> preview, std::function<void()> print) {
    PrintButtons buttons;
    buttons.row = new QHBoxLayout;
    buttons.row->addStretch(1);
    // setAutoDefault(false) keeps Enter from pressing whichever button has focus, and the stretch
    // added first pushes the buttons right.
    for (auto [button, name] : {std::pair{&buttons.preview, "BitBtnPreview"}, std::pair{&buttons.print, "BitBtnPrint"},
                                std::pair{&buttons.cancel, "BitBtnCancel"}}) {
        *button = new QPushButton(&dialog);
        (*button)->setObjectName(QString::fromLatin1(name));
        (*button)->setAutoDefault(false);
        buttons.row->addWidget(*button);
    }
    QObject::connect(buttons.preview, &QPushButton::clicked, &dialog, std::move(preview));
    QObject::connect(buttons.print, &QPushButton::clicked, &dialog, std::move(print));
    QObject::connect(buttons.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return buttons;
}

QMenu* makePopupMenu(QDialog& dialog) {
    auto* menu = new QMenu(&dialog);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    return menu;
}

void maximisePreviewToPageWidth(QDialog& preview) {
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    if (auto* engine = qobject_cast<report::PreviewDialog*>(&preview)) engine->previewWidget()->fitToWidth();
}

QAction* addModifyFormatAction(QDialog& dialog, QMenu& menu, std::function<void()> command) {
    QAction* action = menu.addAction(QString());
    action->setObjectName(QStringLiteral("ModifyVoucherFormat1"));
    action->setShortcut(Qt::Key_F8);
    // Adding the action to the dialog as well lets F8 fire while the menu is closed; the dialog as
    // connection context keeps the captured reference valid.
    dialog.addAction(action);
    QObject::connect(action, &QAction::triggered, &dialog,
                     [&dialog, command = std::move(command)] { ui::guarded(&dialog, command); });
    return action;
}

}  // namespace reports

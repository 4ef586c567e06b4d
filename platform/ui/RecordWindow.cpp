#include "platform/ui/RecordWindow.h"

#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/FieldLink.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace ui {

RecordWindow::RecordWindow(QWidget *owner)
    : QDialog(owner), m_body(new QWidget(this)), m_buttonPanel(new QVBoxLayout), m_popup(new QMenu(this))
{
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    BitBtnAdd = makeButton("BitBtnAdd", tr("&Add"), tr("Add new record"), &RecordWindow::addRecord);
    BitBtnEdit = makeButton("BitBtnEdit", tr("&Edit"), tr("Edit record"), &RecordWindow::editRecord);
    BitBtnDel = makeButton("BitBtnDel", tr("&Delete"), tr("Delete record"), &RecordWindow::deleteRecord);
    BitBtnCancel = makeButton("BitBtnCancel", tr("&Cancel"), tr("Abort add new record or edit record"),
                              &RecordWindow::cancelRecord);
    BitBtnSave = makeButton("BitBtnSave", tr("&Save"), tr("Save record"), &RecordWindow::saveRecord);
    BitBtnClose = makeButton("BitBtnClose", tr("E&xit"), tr("Exit to main menu"), nullptr);
    connect(BitBtnClose, &QPushButton::clicked, this, &QWidget::close);
    m_buttonPanel->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_body, 1);
    layout->addLayout(m_buttonPanel);

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_popup->popup(mapToGlobal(at)); });
    applyState(false);
}

QPushButton *RecordWindow::makeButton(const char *name, const QString &caption, const QString &hint,
                                      void (RecordWindow::*command)())
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    // Enter in a field must never press a button; clicking takes the focus, so the exit logic of the
    // field being edited runs before the command.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFocusPolicy(Qt::ClickFocus);
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    if (command) {
        connect(button, &QPushButton::clicked, this, [this, button, command] {
            button->setFocus(Qt::OtherFocusReason);
            // Cancel throws the typing away, so it never waits for typing to be accepted.
            if (command == &RecordWindow::cancelRecord)
                guarded(this, [this] { cancelRecord(); });
            else
                runCommand([this, command] { (this->*command)(); });
        });
    }
    m_buttonPanel->addWidget(button);
    return button;
}

bool RecordWindow::runCommand(const std::function<void()> &command)
{
    // A shortcut leaves the focus where it is: typing not yet written goes into its field first.
    if (!FieldLink::commitAll())
        return false;
    return guarded(this, command);
}

QAction *RecordWindow::addCommand(const QString &objectName, const QString &caption,
                                  const QKeySequence &shortcut, std::function<void()> handler, bool visible)
{
    return addCommand(m_popup, objectName, caption, shortcut, std::move(handler), visible);
}

QAction *RecordWindow::addCommand(QMenu *menu, const QString &objectName, const QString &caption,
                                  const QKeySequence &shortcut, std::function<void()> handler, bool visible)
{
    auto *action = menu->addAction(caption);
    action->setObjectName(objectName);
    connect(action, &QAction::triggered, this, [this, handler] { runCommand(handler); });
    if (shortcut.isEmpty())
        return action;
    if (visible) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);   // an action reachable only through a closed menu would not see its key
    } else {
        // Qt ignores the shortcut of a hidden action, so the key gets its own window shortcut.
        action->setVisible(false);
        auto *key = new QShortcut(shortcut, this);
        key->setObjectName(objectName + QStringLiteral("Shortcut"));
        connect(key, &QShortcut::activated, action, &QAction::trigger);
    }
    return action;
}

void RecordWindow::showBrowseState()
{
    applyState(false);
}

void RecordWindow::showEditState()
{
    applyState(true);
}

void RecordWindow::addBrowseOnly(QWidget *widget)
{
    m_browseOnly << widget;
    widget->setEnabled(!m_editing);
}

void RecordWindow::addEditOnly(QWidget *widget)
{
    m_editOnly << widget;
    widget->setEnabled(m_editing);
}

void RecordWindow::applyState(bool editing)
{
    m_editing = editing;
    for (QWidget *browse : {BitBtnAdd, BitBtnEdit, BitBtnDel, BitBtnClose})
        browse->setEnabled(!editing);
    for (QWidget *edit : {BitBtnCancel, BitBtnSave})
        edit->setEnabled(editing);
    for (QWidget *widget : std::as_const(m_browseOnly))
        widget->setEnabled(!editing);
    for (QWidget *widget : std::as_const(m_editOnly))
        widget->setEnabled(editing);
}

bool RecordWindow::formKeyDown(QKeyEvent *)
{
    return false;
}

void RecordWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        guarded(this, [this] { retranslate(); });
    QDialog::changeEvent(event);
}

void RecordWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Esc is the Cancel button's key; it never closes the window by itself.
        if (BitBtnCancel->isEnabled() && BitBtnCancel->isVisible())
            BitBtnCancel->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void RecordWindow::closeEvent(QCloseEvent *event)
{
    if (isEditing()) {
        guarded(this, [this] { cancelRecord(); });
        if (isEditing()) {   // Cancel was refused: the window stays open in edit
            event->ignore();
            return;
        }
    }
    QDialog::closeEvent(event);
}

void RecordWindow::showEvent(QShowEvent *event)
{
    qApp->installEventFilter(this);
    QDialog::showEvent(event);
}

void RecordWindow::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

bool RecordWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only the first delivery counts: an ignored key travels on to the parents of the focus widget.
    const QWidget *focus = QApplication::focusWidget();
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this && (watched == focus || (!focus && watched == this))) {
        bool handled = false;
        guarded(this, [&] { handled = formKeyDown(static_cast<QKeyEvent *>(event)); });
        if (handled)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ui

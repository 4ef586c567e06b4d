// Base of the master-file and document windows: the right-hand buttons Add, Edit, Delete, Cancel, Save
// and Exit, the browse and edit states, Esc pressing Cancel, closing in edit running Cancel, and the
// guard around every command. Subclasses put their controls into body() and override the commands.
// Every command runs inside ui::guarded: an abort ends it silently, any other error goes to the
// application's exception handler; nothing escapes into Qt's event dispatch.
#pragma once

#include <QDialog>
#include <QKeySequence>

#include <functional>

class QAction;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace ui {

class RecordWindow : public QDialog {
    Q_OBJECT
public:
    explicit RecordWindow(QWidget *owner = nullptr);

    QPushButton *BitBtnAdd;
    QPushButton *BitBtnEdit;
    QPushButton *BitBtnDel;
    QPushButton *BitBtnCancel;
    QPushButton *BitBtnSave;
    QPushButton *BitBtnClose;

    // Adding or editing. By default the state last shown; document windows answer from their header.
    virtual bool isEditing() const { return m_editing; }

    // The window's popup menu (PopupMenu1), shown on right click.
    QMenu *popupMenu() const { return m_popup; }
    // A command of the popup menu. Its shortcut works for the whole window, also while the item is
    // hidden (hidden items keep their keys). The handler runs guarded.
    QAction *addCommand(const QString &objectName, const QString &caption, const QKeySequence &shortcut,
                        std::function<void()> handler, bool visible = true);
    // The same in a submenu of the popup menu ("Copy from...").
    QAction *addCommand(QMenu *menu, const QString &objectName, const QString &caption,
                        const QKeySequence &shortcut, std::function<void()> handler, bool visible = true);

protected:
    QWidget *body() const { return m_body; }
    QVBoxLayout *buttonPanel() const { return m_buttonPanel; }

    // The commands behind the buttons; each runs guarded.
    virtual void addRecord() {}
    virtual void editRecord() {}
    virtual void deleteRecord() {}
    virtual void cancelRecord() {}
    virtual void saveRecord() {}

    // Browse: Add, Edit, Delete, Exit and the browse-only controls on, Cancel and Save off; edit state
    // the other way round.
    void showBrowseState();
    void showEditState();
    void addBrowseOnly(QWidget *widget);
    void addEditOnly(QWidget *widget);

    // Sees every key pressed in the window before the control that has the focus (key preview);
    // returns true when it handled the key.
    virtual bool formKeyDown(QKeyEvent *event);

    // Shows the window's texts in the current language; runs on every language switch.
    virtual void retranslate() {}

    // Runs a command of this window the way the buttons do.
    bool runCommand(const std::function<void()> &command);

    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *makeButton(const char *name, const QString &caption, const QString &hint,
                            void (RecordWindow::*command)());
    void applyState(bool editing);

    QWidget *m_body;
    QVBoxLayout *m_buttonPanel;
    QMenu *m_popup;
    QList<QWidget *> m_browseOnly;
    QList<QWidget *> m_editOnly;
    bool m_editing = false;
};

} // namespace ui

// The language hot keys of a window: Ctrl+B Traditional Chinese, Ctrl+E English, Ctrl+S Simplified
// Chinese, and Ctrl+Alt+E, which opens the translation editor and then, being also Ctrl+E, switches
// to English. The window sees the keys before its controls do. A key that types a character (AltGr+E
// giving "€" arrives as Ctrl+Alt+E on some systems) is typing, not a hot key.
#pragma once

#include "platform/lang/Key.h"

#include <QObject>

class QKeyEvent;
class QWidget;

namespace ui {

class LanguageHotKeys : public QObject {
    Q_OBJECT
public:
    // Handles the keys of `window` (and of every control in it); lives as long as the window.
    // Ctrl+Alt+E edits the language file of `catalog` (the cheque form has its own).
    explicit LanguageHotKeys(QWidget *window, lang::Catalog catalog = lang::Catalog::Main);

    // Acts on one key press; true when it was a hot key.
    bool handle(const QKeyEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openEditor();

    QWidget *m_window;
    lang::Catalog m_catalog;
};

} // namespace ui

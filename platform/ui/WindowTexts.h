// The one registry of a window's texts that follow a language switch: every caption, hint, tab text,
// lookup column list, command and menu title registered here is shown in the current language at once and again at each
// retranslate(), which the window runs on every switch. A text is named by its key, or by the window's
// section of the language file (its class name, "TfmClient") and the control's objectName:
// "<objectName>.Caption", "<objectName>.Hint", the title "Caption". A control destroyed before its window
// is passed over.
//
//   ui::WindowTexts texts{"TfmClient"};
//   texts.caption(LabelCode);                                  // TfmClient: LabelCode.Caption
//   texts.caption(label, LANG_KEY_IN("ReportDialog", "LabelFrom.Caption"));
//   void retranslate() override { texts.retranslate(this); }
#pragma once

#include "platform/lang/Key.h"

#include <QString>

#include <functional>
#include <vector>

class QObject;
class QTabWidget;
class QWidget;

namespace ui {

class LookupEdit;

class WindowTexts {
public:
    // A window whose texts are all given by key has no section.
    explicit WindowTexts(const char *section = nullptr) : m_section(section) {}
    WindowTexts(const WindowTexts &) = delete;
    WindowTexts &operator=(const WindowTexts &) = delete;

    const char *section() const { return m_section; }
    // The text of a key of the window's section ("Caption", "<component>.Caption", "wwDBGrid1.Columns").
    QString text(const char *key) const;
    QString text(const QString &key) const;

    // The control's text by `key`.
    void caption(QWidget *control, const lang::Key &key);
    // The object's text property `property` by `key`: a command's "text", a menu's "title", a window's
    // "windowTitle".
    void property(QObject *object, const char *property, const lang::Key &key);
    // The control's text by the section's "<objectName>.Caption"; with `hint`, its tool tip by
    // "<objectName>.Hint".
    void caption(QWidget *control, bool hint = false);
    // The tab of `page` in `tabs`, by the section's "<page objectName>.Caption".
    void captionTab(QTabWidget *tabs, QWidget *page);
    // The lookup's drop-down columns, a column list by `key`; the lists and their dialogs show them from
    // their next opening on.
    void columns(LookupEdit *lookup, const lang::Key &key);

    // Every registered text in the current language.
    void retranslate() const;
    // The same, and the window's title by the section's "Caption".
    void retranslate(QWidget *window) const;

private:
    void add(std::function<void()> apply);

    const char *m_section;
    std::vector<std::function<void()>> m_texts;
};

} // namespace ui

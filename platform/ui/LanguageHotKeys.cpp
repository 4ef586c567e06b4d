#include "platform/ui/LanguageHotKeys.h"

#include "platform/lang/Translator.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/TranslationEditor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

namespace ui {

namespace {

// AltGr arrives as a group switch, or as Ctrl+Alt with the character it types.
bool isAltGr(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers & Qt::GroupSwitchModifier)
        return true;
    const QString text = event.text();
    return (modifiers & Qt::ControlModifier) && (modifiers & Qt::AltModifier)
           && std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
}

} // namespace

LanguageHotKeys::LanguageHotKeys(QWidget *window, lang::Catalog catalog)
    : QObject(window), m_window(window), m_catalog(catalog)
{
    // An application filter sees a key before the focused control does, wherever the focus is.
    qApp->installEventFilter(this);
}

bool LanguageHotKeys::handle(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (!(modifiers & Qt::ControlModifier) || isAltGr(event))
        return false;
    // The tests are independent: Ctrl+Alt+E is also Ctrl+E, so English follows the editor.
    if (event.key() == Qt::Key_E && (modifiers & Qt::AltModifier))
        openEditor();
    switch (event.key()) {
    case Qt::Key_B: lang::translator().setLanguage(lang::Language::TraditionalChinese); return true;
    case Qt::Key_E: lang::translator().setLanguage(lang::Language::English); return true;
    case Qt::Key_S: lang::translator().setLanguage(lang::Language::SimplifiedChinese); return true;
    default: return false;
    }
}

void LanguageHotKeys::openEditor()
{
    guarded(m_window, [this] {
        TranslationEditor editor(m_catalog, m_window);
        showModal(editor);
    });
}

bool LanguageHotKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    if (static_cast<QWidget *>(watched)->window() != m_window)
        return false;
    return handle(*static_cast<QKeyEvent *>(event));
}

} // namespace ui

/*
 * Each registration is a closure that writes one text. add runs it at once and keeps it, and both
 * retranslate overloads replay every kept closure in registration order. Section keys go through
 * text(), which builds a key of the Main catalog from the window's section.
 */
#include "platform/ui/WindowTexts.h"

#include "platform/lang/Translator.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/LookupEdit.h"

#include <QPointer>
#include <QTabWidget>
#include <QWidget>

namespace ui {

QString WindowTexts::text(const char *key) const
{
    return lang::text(lang::Key{lang::Catalog::Main, m_section, key});
}

QString WindowTexts::text(const QString &key) const
{
    // The Latin-1 bytes stay alive in `name` for the call below.
    const QByteArray name = key.toLatin1();
    return text(name.constData());
}

void WindowTexts::add(std::function<void()> apply)
{
    // Applied immediately, so the control shows its text before the first language switch.
    apply();
    m_texts.push_back(std::move(apply));
}

void WindowTexts::caption(QWidget *control, const lang::Key &key)
{
    property(control, "text", key);
}

void WindowTexts::property(QObject *object, const char *property, const lang::Key &key)
{
    // The QPointer turns a destroyed object into a skipped call. The property name is kept as a
    // raw pointer, so it must stay valid as long as the registry does.
    add([object = QPointer<QObject>(object), property, key] {
        if (object)
            object->setProperty(property, lang::text(key));
    });
}

void WindowTexts::caption(QWidget *control, bool hint)
{
    add([this, control = QPointer<QWidget>(control), hint] {
        if (!control)
            return;
        // The object name is read at each call, so the keys follow the control's name at that
        // time.
        const QString name = control->objectName();
        control->setProperty("text", text(name + QStringLiteral(".Caption")));
        if (hint)
            control->setToolTip(text(name + QStringLiteral(".Hint")));
    });
}

void WindowTexts::captionTab(QTabWidget *tabs, QWidget *page)
{
    add([this, tabs = QPointer<QTabWidget>(tabs), page = QPointer<QWidget>(page)] {
        if (!tabs || !page)
            return;
        // A page that is no longer in the tabs gives index -1, and its tab text is then skipped.
        if (const int index = tabs->indexOf(page); index >= 0)
            tabs->setTabText(index, text(page->objectName() + QStringLiteral(".Caption")));
    });
}

void WindowTexts::columns(LookupEdit *lookup, const lang::Key &key)
{
    add([lookup = QPointer<LookupEdit>(lookup), key] {
        if (lookup)
            lookup->setColumns(parseColumnList(lang::text(key)));
    });
}

void WindowTexts::retranslate() const
{
    for (const auto &apply : m_texts)
        apply();
}

void WindowTexts::retranslate(QWidget *window) const
{
    // The title is set before the registered texts are replayed.
    window->setWindowTitle(text("Caption"));
    retranslate();
}

} // namespace ui

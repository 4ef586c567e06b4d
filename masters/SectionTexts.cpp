/*
 * Looks up a window's texts in the main catalog under its section. It keeps every captioned
 * control and tab page it is given, so a later retranslate can set their texts again, and it
 * applies each registration at once. A control's text comes from "<objectName>.Caption" and its
 * tooltip, when asked for, from "<objectName>.Hint"; a tab's caption comes from its page's object
 * name.
 */
#include "masters/SectionTexts.h"

#include "platform/lang/Translator.h"

#include <QTabWidget>
#include <QWidget>

QString SectionTexts::text(const char* key) const
{
    return lang::text(lang::Key{lang::Catalog::Main, section_, key});
}

QString SectionTexts::text(const QString& key) const
{
    // The key goes through Latin-1, so it should hold only Latin-1 characters.
    const QByteArray name = key.toLatin1();
    return text(name.constData());
}

void SectionTexts::caption(QWidget* control, bool hint)
{
    captioned_.append({control, hint});
    apply(captioned_.last());
}

void SectionTexts::captionTab(QTabWidget* tabs, QWidget* page)
{
    tabs_.append({tabs, page});
    apply(tabs_.last());
}

void SectionTexts::retranslate(QWidget* window) const
{
    window->setWindowTitle(text("Caption"));
    for (const Captioned& captioned : captioned_)
        apply(captioned);
    for (const Tab& tab : tabs_)
        apply(tab);
}

void SectionTexts::apply(const Captioned& captioned) const
{
    if (!captioned.control)
        return;
    const QString name = captioned.control->objectName();
    captioned.control->setProperty("text", text(name + QStringLiteral(".Caption")));
    if (captioned.hint)
        captioned.control->setToolTip(text(name + QStringLiteral(".Hint")));
}

void SectionTexts::apply(const Tab& tab) const
{
    if (!tab.tabs || !tab.page)
        return;
    // A page that is no longer in the tab widget gives -1, and its caption is left alone.
    const int index = tab.tabs->indexOf(tab.page);
    if (index >= 0)
        tab.tabs->setTabText(index, text(tab.page->objectName() + QStringLiteral(".Caption")));
}

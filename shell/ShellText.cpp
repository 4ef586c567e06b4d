/*
 * Looks up a shell window's text in the Main catalog for the current language.
 */
#include "shell/ShellText.h"

#include "platform/lang/Translator.h"

QString windowText(const char* section, const QString& key, const QString& english) {
    const lang::Translator& translator = lang::translator();
    const QString text =
        translator.store(lang::Catalog::Main).text(QString::fromLatin1(section), key, translator.language());
    // A result that is empty or equal to the key itself counts as untranslated.
    return text.isEmpty() || text == key ? english : text;
}

QString windowText(const char* section, const QString& key, const char* english) {
    return windowText(section, key, QString::fromUtf8(english));
}

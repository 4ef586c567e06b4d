/*
 * Maps each of the three languages to its long name and to its file tag, and back again by exact,
 * case-sensitive comparison over allLanguages.
 */
#include "platform/lang/Language.h"

namespace lang {

QString languageName(Language language)
{
    switch (language) {
    case Language::English: return QStringLiteral("English");
    case Language::TraditionalChinese: return QStringLiteral("Traditional Chinese (BIG 5)");
    case Language::SimplifiedChinese: return QStringLiteral("Simplified Chinese (GB)");
    }
    // Reached only for a value outside the three enumerators, such as a cast integer; the empty
    // text it gives matches no name or tag.
    return {};
}

QString languageTag(Language language)
{
    switch (language) {
    case Language::English: return QStringLiteral("English");
    case Language::TraditionalChinese: return QStringLiteral("BIG5");
    case Language::SimplifiedChinese: return QStringLiteral("GB");
    }
    return {};
}

QStringList languageNames()
{
    QStringList names;
    for (Language language : allLanguages)
        names << languageName(language);
    return names;
}

// Tries each long name in turn, so a tag such as "BIG5", or a name in other letter case, gives
// nothing.
std::optional<Language> languageFromName(const QString &name)
{
    for (Language language : allLanguages)
        if (languageName(language) == name)
            return language;
    return std::nullopt;
}

std::optional<Language> languageFromTag(const QString &tag)
{
    for (Language language : allLanguages)
        if (languageTag(language) == tag)
            return language;
    return std::nullopt;
}

} // namespace lang

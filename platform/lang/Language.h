// The three interface languages and their names: the long names the language menu and the settings
// file use, and the short tags ("English", "BIG5", "GB") of the language file and the "Language" key.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace lang {

enum class Language { English = 0, TraditionalChinese = 1, SimplifiedChinese = 2 };

inline constexpr std::array<Language, 3> allLanguages{Language::English, Language::TraditionalChinese,
                                                      Language::SimplifiedChinese};

// "English", "Traditional Chinese (BIG 5)", "Simplified Chinese (GB)".
QString languageName(Language language);
// "English", "BIG5", "GB": the tag in the language file and the text of the "Language" key.
QString languageTag(Language language);
// The long names in menu order.
QStringList languageNames();

// Exact long name; nothing for any other text.
std::optional<Language> languageFromName(const QString &name);
// Exact tag; nothing for any other text.
std::optional<Language> languageFromTag(const QString &tag);

} // namespace lang

// The texts of one language file in memory: per section and key, one text per language. An empty
// text means "not translated". Pure data; no file or lookup rules here.
#pragma once

#include "platform/lang/Language.h"

#include <QMap>
#include <QString>
#include <array>

namespace lang {

struct Texts {
    std::array<QString, 3> byLanguage;

    QString &operator[](Language language) { return byLanguage[static_cast<int>(language)]; }
    const QString &operator[](Language language) const { return byLanguage[static_cast<int>(language)]; }
    bool operator==(const Texts &) const = default;
};

class TextTable {
public:
    using Section = QMap<QString, Texts>;

    // The texts of a key; nullptr when the table does not hold it.
    const Texts *find(const QString &section, const QString &key) const;
    Texts &entry(const QString &section, const QString &key) { return m_sections[section][key]; }
    void remove(const QString &section, const QString &key);

    const QMap<QString, Section> &sections() const { return m_sections; }
    bool isEmpty() const { return m_sections.isEmpty(); }
    bool operator==(const TextTable &) const = default;

private:
    QMap<QString, Section> m_sections;
};

} // namespace lang

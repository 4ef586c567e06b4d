/*
 * find returns nullptr instead of creating entries, as entry would. remove erases a section
 * together with its last key, so removing never leaves an empty section behind.
 */
#include "platform/lang/TextTable.h"

namespace lang {

const Texts *TextTable::find(const QString &section, const QString &key) const
{
    const auto s = m_sections.constFind(section);
    if (s == m_sections.cend())
        return nullptr;
    const auto k = s->constFind(key);
    return k == s->cend() ? nullptr : &*k;
}

void TextTable::remove(const QString &section, const QString &key)
{
    auto s = m_sections.find(section);
    if (s == m_sections.end())
        return;
    s->remove(key);
    if (s->isEmpty())
        m_sections.erase(s);
}

} // namespace lang

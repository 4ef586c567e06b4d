/*
 * Name setters only store the names. Every Text call reopens the settings file through
 * sys::PrivateProfile and refreshes m_text, and State, Value and their setters all go through Text
 * or setText.
 */
#include "data/Profile.h"

#include "platform/sys/PrivateProfile.h"

namespace {

void assignWhenDifferent(QString& target, const QString& value)
{
    if (target != value)
        target = value;
}

bool readsTrue(const QString& text)
{
    const QString upper = text.toUpper();
    // Only the digit form is compared exactly as written; the words match in any case.
    return upper == u"TRUE" || upper == u"YES" || text == u"1";
}

} // namespace

void TProfile::setFileName(const QString& fileName)
{
    assignWhenDifferent(m_fileName, fileName);
}

void TProfile::setSection(const QString& section)
{
    assignWhenDifferent(m_section, section);
}

void TProfile::setEntry(const QString& entry)
{
    assignWhenDifferent(m_entry, entry);
}

void TProfile::setDefaultText(const QString& defaultText)
{
    assignWhenDifferent(m_defaultText, defaultText);
}

bool TProfile::namesComplete() const
{
    return !m_fileName.isEmpty() && !m_section.isEmpty() && !m_entry.isEmpty();
}

QString TProfile::path() const
{
    return sys::PrivateProfile::locate(m_fileName);
}

QString TProfile::Text()
{
    // While any name is empty, no file is read and the kept text is cleared too.
    m_text = namesComplete() ? sys::PrivateProfile(path()).readString(m_section, m_entry, m_defaultText) : QString();
    return m_text;
}

void TProfile::setText(const QString& text)
{
    // The kept text changes only after the write succeeds.
    if (namesComplete() && sys::PrivateProfile(path()).writeString(m_section, m_entry, text))
        m_text = text;
}

bool TProfile::State()
{
    return readsTrue(Text());
}

void TProfile::setState(bool state)
{
    setText(state ? QStringLiteral("True") : QStringLiteral("False"));
}

int TProfile::Value()
{
    const QString text = Text();
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok)
        return value;
    // Numbers are tried first: "-5" reads -5, "yes" reads 1 and "abc" reads 0.
    return readsTrue(text) ? 1 : 0;
}

void TProfile::setValue(int value)
{
    setText(QString::number(value));
}

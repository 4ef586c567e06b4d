// TProfile: one entry of a settings file, read or written at every property access, with the
// truth-value and whole-number readings the settings code relies on. A file name without a
// folder is placed by sys::PrivateProfile::locate (the user's configuration folder).
// Reports nothing: a failed write leaves the file and the kept text as they were.
#pragma once

#include <QString>

class TProfile
{
public:
    const QString& FileName() const { return m_fileName; }
    void setFileName(const QString& fileName);
    const QString& Section() const { return m_section; }
    void setSection(const QString& section);
    const QString& Entry() const { return m_entry; }
    void setEntry(const QString& entry);
    const QString& DefaultText() const { return m_defaultText; }
    void setDefaultText(const QString& defaultText);

    // The entry's value, DefaultText when the file or the entry is missing, '' while a name is
    // empty; at most 255 characters.
    QString Text();
    void setText(const QString& text);

    // True for "TRUE" or "YES" in any case, or exactly "1"; written as "True" or "False".
    bool State();
    void setState(bool state);

    // The entry as a whole number; text that is not one reads as 1 where State reads true, else 0.
    int Value();
    void setValue(int value);

    // The last text read, or written successfully.
    const QString& lastText() const { return m_text; }

private:
    bool namesComplete() const;
    QString path() const;

    QString m_fileName = QStringLiteral("WIN.INI");
    QString m_section;
    QString m_entry;
    QString m_defaultText;
    QString m_text;
};

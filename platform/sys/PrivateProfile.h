// sys::PrivateProfile: an ini-style settings file read and written one entry per call, with the
// rules of the old private-profile calls the settings code was written for: section and key names
// compare without regard to case, values come back as written (commas, blanks and '#' included;
// only the blanks around them are dropped), a missing file or entry reads as the default, and a
// write keeps every other line, comment and the order of the file. Not QSettings on purpose: it
// splits comma values into lists and escapes blanks in key names.
#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace sys {

class PrivateProfile
{
public:
    // Reads return at most this many characters, as the old 256-byte read buffers did.
    static constexpr int maxValueLength = 255;

    explicit PrivateProfile(QString path);

    // Where a settings file named without a folder lives: the file named by TOLVANE_INI when that
    // is set (tests), else the user settings folder (sys::userSettingsFolder: $XDG_CONFIG_HOME/Tolvane).
    // A name with a folder stays as given.
    static QString locate(const QString& fileName);

    const QString& path() const { return m_path; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;

    // Replaces the entry in place, or adds it at the end of its section (the section at the end of
    // the file). The file is replaced atomically. Returns false, changing nothing, when the file
    // cannot be written or a name or the value would break the file's lines (line breaks, a '='
    // in a key, a ']' in a section, an empty name).
    bool writeString(const QString& section, const QString& key, const QString& value);
    // Several entries of one section in one replacement of the file: all of them or, returning false,
    // none.
    bool writeStrings(const QString& section, const QList<std::pair<QString, QString>>& entries);

private:
    QString m_path;
};

} // namespace sys

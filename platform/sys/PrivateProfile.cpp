/*
 * Reads and edits an ini-style file as raw lines. Every call reads the whole file into
 * ProfileText, and find walks those lines for the section header, the entry and the section's end.
 * A write edits the lines in memory, then saves them all at once through QSaveFile. Untouched
 * lines keep their bytes and the file keeps its line end.
 */
#include "platform/sys/PrivateProfile.h"

#include "platform/sys/ProgramPlaces.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace sys {

namespace {

// The file's lines without their line ends, and the line end to write them back with.
struct ProfileText
{
    QByteArrayList lines;
    QByteArray lineEnd = "\n";
    bool endsWithLineEnd = true;
    // False when the file exists but could not be read: then it must not be rewritten.
    bool readable = true;

    static ProfileText read(const QString& path)
    {
        ProfileText text;
        QFile file(path);
        // Read whole at every call: unbuffered, readAll reads straight into one array of the file's size.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            // A missing file reads as empty and may be created. A file that exists but will not
            // open is marked unreadable, so writeStrings refuses to overwrite it.
            text.readable = !file.exists();
            return text;
        }
        const QByteArray bytes = file.readAll();
        if (bytes.isEmpty())
            return text;
        // One CRLF anywhere makes CRLF the line end of the whole rewritten file.
        if (bytes.contains("\r\n"))
            text.lineEnd = "\r\n";
        text.endsWithLineEnd = bytes.endsWith('\n');
        // Example: "a\nb\n" splits into a, b and an empty last piece; removing that piece leaves
        // two lines, and bytes() adds the final line end back.
        text.lines = bytes.split('\n');
        if (text.endsWithLineEnd)
            text.lines.removeLast();
        for (QByteArray& line : text.lines) {
            if (line.endsWith('\r'))
                line.chop(1);
        }
        return text;
    }

    QByteArray bytes() const
    {
        QByteArray result = lines.join(lineEnd);
        if (!lines.isEmpty() && endsWithLineEnd)
            result += lineEnd;
        return result;
    }
};

QString lineText(const QByteArray& line, qsizetype index)
{
    QString text = QString::fromUtf8(line);
    // A byte order mark is dropped only from the first line. Trimming then lets indented headers
    // and keys match.
    if (index == 0 && text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text.trimmed();
}

std::optional<QString> sectionName(const QString& text)
{
    if (!text.startsWith(u'['))
        return std::nullopt;
    const qsizetype end = text.indexOf(u']');
    // A header lacking its ']' takes the rest of the line as its name. Example: "[ Data ]x" has
    // end 7, so mid(1, 6) gives " Data ", trimmed to Data.
    return text.mid(1, end < 0 ? -1 : end - 1).trimmed();
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a section and its entry stand: the section header's line (-1 when absent), the entry's
// line (-1 when absent), and the line after the section's last non-blank line.
struct EntryPosition
{
    qsizetype section = -1;
    qsizetype entry = -1;
    qsizetype sectionEnd = -1;
    QString key;
    QString value;
};

EntryPosition find(const QByteArrayList& lines, const QString& section, const QString& key)
{
    EntryPosition position;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString text = lineText(lines[i], i);
        if (const auto name = sectionName(text)) {
            if (inSection)
                break; // only the first section of a name counts
            inSection = sameName(*name, section);
            if (inSection) {
                position.section = i;
                // sectionEnd starts right after the header, so an entry added to an empty section
                // goes just below it.
                position.sectionEnd = i + 1;
            }
            continue;
        }
        if (!inSection)
            continue;
        // Only non-blank lines, comments included, move sectionEnd. An added entry therefore lands
        // before the section's trailing blank lines.
        if (!text.isEmpty())
            position.sectionEnd = i + 1;
        // Comment lines never match a key. Once the entry is found, later duplicates are ignored,
        // but the loop goes on so that sectionEnd still reaches the section's end.
        if (text.startsWith(u';') || position.entry >= 0)
            continue;
        const qsizetype equals = text.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString name = text.left(equals).trimmed();
        if (sameName(name, key)) {
            position.entry = i;
            // The key is kept as spelled in the file, so replacing the line keeps its case.
            position.key = name;
            position.value = text.mid(equals + 1).trimmed();
        }
    }
    return position;
}

QString cut(const QString& text)
{
    if (text.size() <= PrivateProfile::maxValueLength)
        return text;
    qsizetype length = PrivateProfile::maxValueLength;
    // Cutting at 255 never splits a surrogate pair: a high surrogate at index 254 is dropped,
    // leaving 254 characters.
    if (text[length - 1].isHighSurrogate())
        --length;
    return text.left(length);
}

bool breaksLines(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

} // namespace

PrivateProfile::PrivateProfile(QString path) : m_path(std::move(path)) {}

QString PrivateProfile::locate(const QString& fileName)
{
    if (fileName.contains(u'/'))
        return fileName;
    const QString overridden = qEnvironmentVariable("TOLVANE_INI");
    if (!overridden.isEmpty())
        return overridden;
    return QDir(userSettingsFolder()).filePath(fileName);
}

QString PrivateProfile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const ProfileText text = ProfileText::read(m_path);
    const EntryPosition position = find(text.lines, section.trimmed(), key.trimmed());
    return cut(position.entry >= 0 ? position.value : defaultValue);
}

bool PrivateProfile::writeString(const QString& section, const QString& key, const QString& value)
{
    return writeStrings(section, {{key, value}});
}

bool PrivateProfile::writeStrings(const QString& section, const QList<std::pair<QString, QString>>& entries)
{
    const QString sectionText = section.trimmed();
    // Names are checked trimmed, but line breaks are looked for in the raw text. A name made only
    // of blanks is refused as empty.
    if (sectionText.isEmpty() || breaksLines(section) || sectionText.contains(u']'))
        return false;
    for (const auto& [key, value] : entries) {
        const QString keyText = key.trimmed();
        if (keyText.isEmpty() || breaksLines(key) || breaksLines(value) || keyText.contains(u'=')
            || keyText.startsWith(u'[') || keyText.startsWith(u';'))
            return false;
    }

    // All entries are checked before the file is read, so one bad entry leaves the file as it was.
    ProfileText text = ProfileText::read(m_path);
    if (!text.readable)
        return false;
    for (const auto& [key, value] : entries) {
        const QString keyText = key.trimmed();
        // Each entry is looked up in the lines as already edited. A key given twice is added once,
        // then replaced, and a section created for the first entry receives the rest.
        const EntryPosition position = find(text.lines, sectionText, keyText);
        if (position.entry >= 0) {
            text.lines[position.entry] = (position.key + u'=' + value).toUtf8();
        } else {
            qsizetype at = position.sectionEnd;
            if (position.section < 0) {
                at = text.lines.size();
                // A missing section is appended at the end of the file, with its entry on the line
                // below the header.
                text.lines.insert(at++, (u'[' + sectionText + u']').toUtf8());
            }
            text.lines.insert(at, (keyText + u'=' + value).toUtf8());
        }
    }
    text.endsWithLineEnd = true;

    // The parent folder is made first, since a settings file's folder may not exist yet.
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    QSaveFile file(m_path);
    // Unbuffered, a short write (a full disk) shows at once and the old file stays; buffered, the
    // save would commit what part of the file reached the disk.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray bytes = text.bytes();
    if (file.write(bytes) != bytes.size()) {
        // Cancelling discards the temporary file, so the old file stays as it was.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace sys

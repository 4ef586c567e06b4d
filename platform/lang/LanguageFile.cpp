/*
 * Reads, parses and writes language files made of [Section] lines, unindented key lines and
 * indented Tag = "text" lines. readLanguageFile refuses UTF-16 files, decodes UTF-8 one line at a
 * time and marks the lines that fail, then parseLines fills a TextTable and collects each problem
 * as "file:line: what" without stopping. formatLanguageFile writes the same layout back, and
 * writeLanguageFile puts it in place through QSaveFile, so a failed write leaves the old file.
 * quote escapes double quotes on top of escapeText, and unescapeText reads all four escapes back.
 */
#include "platform/lang/LanguageFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>

namespace lang {

namespace {

// Reads the quoted text starting at `pos`; returns an error text, empty on success.
QString unquote(const QString &line, qsizetype pos, QString &out)
{
    // The caller has already skipped the spaces after '=', so `pos` must point at the opening
    // quote.
    if (pos >= line.size() || line[pos] != u'"')
        return QStringLiteral("the text must be in double quotes");
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        // A backslash skips the next character, so \" does not close the text; whether the escape
        // is known is left to unescapeText.
        if (line[i] == u'\\') {
            ++i;
            continue;
        }
        if (line[i] != u'"')
            continue;
        // Only spaces may follow the closing quote, so a trailing # comment on a text line is an
        // error.
        if (!line.mid(i + 1).trimmed().isEmpty())
            return QStringLiteral("unexpected characters after the closing quote");
        QString error;
        out = unescapeText(line.mid(pos + 1, i - pos - 1), &error);
        return error;
    }
    return QStringLiteral("the closing quote is missing");
}

QString quote(const QString &text)
{
    return u'"' + escapeText(text).replace(u'"', QStringLiteral("\\\"")) + u'"';
}

} // namespace

QString escapeText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default: out += c;
        }
    }
    return out;
}

QString unescapeText(const QString &text, QString *error)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            out += text[i];
            continue;
        }
        // A backslash as the last character leaves `next` null, which falls to the error branch.
        const QChar next = i + 1 < text.size() ? text[++i] : QChar();
        switch (next.unicode()) {
        case '"': out += u'"'; break;
        case '\\': out += u'\\'; break;
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        // Any unknown escape refuses the whole text with an empty result; with a null `error` that
        // cannot be told apart from an empty text.
        default:
            if (error)
                *error = next.isNull() ? QStringLiteral("a backslash ends the text")
                                       : QStringLiteral("unknown escape \\%1").arg(next);
            return {};
        }
    }
    return out;
}

namespace {

// `undecodable` holds the numbers (from 0) of lines whose bytes were not text in the file's encoding:
// they are reported and skipped, so their keys fall back to another language.
LanguageFileContents parseLines(const QStringList &lines, const QString &fileName, const QSet<qsizetype> &undecodable)
{
    LanguageFileContents result;
    QString section;
    QString key;
    bool keyUsable = false;  // false after a malformed key line, so its texts are not misfiled
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        // Splitting on '\n' leaves the '\r' of CRLF files on each line.
        if (line.endsWith(u'\r'))
            line.chop(1);
        // A byte order mark is dropped only from the first line; elsewhere it stays in the line.
        if (n == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        const auto fail = [&](const QString &what) {
            result.errors << QStringLiteral("%1:%2: %3").arg(fileName).arg(n + 1).arg(what);
        };
        if (undecodable.contains(n)) {
            fail(QStringLiteral("not UTF-8 text (the file must be saved as UTF-8)"));
            if (!line.isEmpty() && !line[0].isSpace())
                keyUsable = false;   // a broken key or section line: its texts are not misfiled
            continue;
        }
        const QString trimmed = line.trimmed();
        // Blank and comment lines leave keyUsable as it was, so a key's texts may be separated by
        // them.
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;

        // Column 0 decides the kind of line: any leading space makes a text line, anything else a
        // section or key line.
        if (!line[0].isSpace()) {
            keyUsable = false;
            if (trimmed.startsWith(u'[')) {
                // "[]" is refused by size; "[ ]" passes but trims to an empty section, so the keys
                // after it are reported as outside a section. A bad section line clears the
                // section, so its keys are not filed under the previous one.
                if (!trimmed.endsWith(u']') || trimmed.size() < 3) {
                    fail(QStringLiteral("a section line must read [Name]"));
                    section.clear();
                    continue;
                }
                section = trimmed.mid(1, trimmed.size() - 2).trimmed();
                continue;
            }
            if (section.isEmpty()) {
                fail(QStringLiteral("key \"%1\" stands outside a section").arg(trimmed));
                continue;
            }
            // A repeated key leaves keyUsable false, so its texts are reported rather than merged
            // into the first one.
            if (result.table.find(section, trimmed)) {
                fail(QStringLiteral("key \"%1\" appears twice in [%2]").arg(trimmed, section));
                continue;
            }
            key = trimmed;
            // The key is created even if no text follows, so a bare key line still exists in the
            // table.
            result.table.entry(section, key);
            keyUsable = true;
            continue;
        }

        // An indented line: Tag = "text".
        if (!keyUsable) {
            fail(QStringLiteral("a text line must follow a key"));
            continue;
        }
        // The first '=' ends the tag; later ones belong to the quoted text.
        const qsizetype eq = trimmed.indexOf(u'=');
        if (eq < 0) {
            fail(QStringLiteral("expected Language = \"text\""));
            continue;
        }
        const QString tag = trimmed.left(eq).trimmed();
        const auto language = languageFromTag(tag);
        if (!language) {
            fail(QStringLiteral("unknown language \"%1\" (English, BIG5 or GB)").arg(tag));
            continue;
        }
        qsizetype pos = eq + 1;
        while (pos < trimmed.size() && trimmed[pos].isSpace())
            ++pos;
        QString value;
        if (const QString error = unquote(trimmed, pos, value); !error.isEmpty()) {
            fail(error);
            continue;
        }
        // An empty earlier text ( English = "" ) leaves the slot empty, so a later line for that
        // language is taken without an error.
        QString &slot = result.table.entry(section, key)[*language];
        if (!slot.isEmpty()) {
            fail(QStringLiteral("second %1 text for key \"%2\"").arg(tag, key));
            continue;
        }
        slot = value;
    }
    return result;
}

// Notepad's "Unicode" and "Unicode big endian": a byte order mark, or a zero byte in most of the
// characters at one side of each pair (Latin letters in UTF-16). A stray zero byte is a bad line only.
bool looksLikeUtf16(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return true;
    // Only the first 512 bytes count, in whole pairs. For "A\0B\0C\0" pairs is 3 and zeros[1] is
    // 3, and 6 > 3 gives true; one stray zero in 100 bytes gives 2 > 50, false. Fewer than two
    // pairs is never UTF-16.
    const qsizetype pairs = std::min<qsizetype>(bytes.size(), 512) / 2;
    qsizetype zeros[2] = {0, 0};
    for (qsizetype i = 0; i < pairs * 2; ++i)
        if (bytes[i] == '\0')
            ++zeros[i % 2];
    return pairs >= 2 && std::max(zeros[0], zeros[1]) * 2 > pairs;
}

} // namespace

LanguageFileContents parseLanguageFile(const QString &text, const QString &fileName)
{
    // The text is already decoded, so no line is marked undecodable.
    return parseLines(text.split(u'\n'), fileName, {});
}

LanguageFileContents readLanguageFile(const QString &path)
{
    QFile file(path);
    LanguageFileContents result;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {   // read whole at once: no buffer
        result.errors << QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString());
        return result;
    }
    const QByteArray bytes = file.readAll();
    // Later errors name the file without its folder; the open error above gives the full path.
    const QString fileName = QFileInfo(path).fileName();
    if (looksLikeUtf16(bytes)) {
        result.errors << QStringLiteral("%1: the file is UTF-16 text; it must be saved as UTF-8").arg(fileName);
        return result;
    }
    // Decoded line by line, so that a line saved in another encoding (Big5, GBK) is named and the
    // rest of the file still reads.
    QStringList lines;
    QSet<qsizetype> undecodable;
    QStringDecoder decoder(QStringDecoder::Utf8);
    // In UTF-8 a '\n' byte is always a newline, so the bytes can be split before decoding.
    for (const QByteArray &bytesOfLine : bytes.split('\n')) {
        // Resetting keeps a broken sequence at the end of one line from spoiling the next.
        decoder.resetState();
        // A bad line is still added so that list indexes stay equal to line numbers.
        lines << decoder.decode(bytesOfLine);
        // A zero byte decodes without an error, so it is checked on its own.
        if (decoder.hasError() || bytesOfLine.contains('\0'))
            undecodable.insert(lines.size() - 1);
    }
    return parseLines(lines, fileName, undecodable);
}

QString formatLanguageFile(const TextTable &table, const QString &headerComment)
{
    QString out;
    // Empty header lines are dropped, and the "# " prefix makes the parser skip the rest.
    for (const QString &line : headerComment.split(u'\n', Qt::SkipEmptyParts))
        out += QStringLiteral("# ") + line + u'\n';
    for (auto s = table.sections().cbegin(); s != table.sections().cend(); ++s) {
        out += QStringLiteral("\n[%1]\n").arg(s.key());
        for (auto k = s->cbegin(); k != s->cend(); ++k) {
            out += k.key() + u'\n';
            for (Language language : allLanguages)
                if (!(*k)[language].isEmpty())
                    out += QStringLiteral("    %1 = %2\n").arg(languageTag(language), quote((*k)[language]));
        }
    }
    return out;
}

QString writeLanguageFile(const QString &path, const TextTable &table, const QString &headerComment)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QStringLiteral("%1: the folder cannot be created").arg(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    // The write's result is not checked here; QSaveFile then fails the commit, which is reported
    // below.
    file.write(formatLanguageFile(table, headerComment).toUtf8());
    if (!file.commit())
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    return {};
}

} // namespace lang

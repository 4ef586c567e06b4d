// Reading and writing the language-file format: UTF-8 text, one line per text, so that a change
// to a translation is a one-line diff.
//
//   # comment
//   [Messages]                      a section: "Messages", "Buttons", "MessageBox" or a window class
//   NoRight                         a key, starting in the first column
//       English = "You have no right to use this function."
//       BIG5 = "你沒有使用此功能的權限。"
//       GB = "你没有使用此功能的权限。"
//
// Texts are quoted; inside the quotes \" \\ \n and \t stand for a quote, a backslash, a line break
// and a tab. Keys of a window section are "<component>.Caption", "<component>.Hint",
// "<grid>.Columns" and "Caption" for the window's title.
//
// A malformed line is reported with its line number and skipped; every well-formed text of the
// file is still read. A line whose bytes are not UTF-8 (saved from a Big5 or GBK editor, say) is
// reported and skipped the same way, never read as replacement characters; a UTF-16 file is
// reported once and read as empty.
#pragma once

#include "platform/lang/TextTable.h"

#include <QString>
#include <QStringList>

namespace lang {

struct LanguageFileContents {
    TextTable table;
    QStringList errors;  // "<file>:<line>: <what is wrong>"
};

LanguageFileContents parseLanguageFile(const QString &text, const QString &fileName);
// A missing file reads as an empty table with an error.
LanguageFileContents readLanguageFile(const QString &path);

// The escapes of a text without its quotes (\\ \n \t): how the translation editor shows a text
// on one line. unescapeText reverses it (and also reads \"); an unknown escape sets `error`.
QString escapeText(const QString &text);
QString unescapeText(const QString &text, QString *error = nullptr);

QString formatLanguageFile(const TextTable &table, const QString &headerComment = {});
// Writes the whole file or nothing (the old file stays on failure); creates the folder.
// Returns an error text, empty on success.
QString writeLanguageFile(const QString &path, const TextTable &table, const QString &headerComment = {});

} // namespace lang

// Texts of the shell's windows: a caption or hint of a window class from the language file, or the
// English text the window was designed with when the file has none for it.
#pragma once

#include <QString>

// `section` is the window class ("TMainForm"), `key` "<component>.Caption", "<component>.Hint" or "Caption".
QString windowText(const char* section, const QString& key, const char* english);
QString windowText(const char* section, const QString& key, const QString& english);

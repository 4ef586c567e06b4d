// Where report templates live. A template is looked up first in the folder "Templates" inside the
// data folder (shared by every copy working on that data), then in the program folder (the shipped
// ones); names compare without regard to case. The designer always saves into the data folder's
// Templates. Names are plain file names: anything with a separator or ".." finds nothing.
#pragma once

#include <QChar>
#include <QString>

namespace report {

// "BIG5" gives C, "GB" gives S, any other text E (the letter that starts a template's name).
QChar templateLetter(const QString &languageText);
// letter + base + ".RTM", e.g. EArJnl.RTM.
QString templateFileName(const QString &languageText, const QString &base);

// The path of the existing template, or empty when neither folder has it. Within a folder the exact
// spelling wins over a case variant.
QString findTemplate(const QString &fileName, const QString &dataFolder, const QString &programFolder);
// Where the designer saves a template: the file of that name in <data folder>/Templates, whatever
// its case, so that the next lookup loads what was saved; a new file when there is none (the folder
// is created).
QString templateSavePath(const QString &fileName, const QString &dataFolder);

} // namespace report

// Where report templates live. A template is looked up first in the folder "Templates" inside the
// data folder (shared by every copy working on that data), then in the program folder (the shipped
// ones); names compare without regard to case. The designer always saves into the data folder's
// Templates. Names are plain file names: anything with a separator or ".." finds nothing.
// With the tables on a database server (its address as the data folder, db::isServerAddress) the
// Templates are the server's files under "Templates/" (db::Database::readServerFile), shared by every
// desk: a lookup copies the one it finds into a folder of this process and gives that copy, and the
// designer saves into that folder, then storeTemplate puts the file on the server.
//   const QString path = report::templateSavePath(name, dataFolder);
//   writeTheFile(path);
//   report::storeTemplate(path, dataFolder);
#pragma once

#include <QChar>
#include <QString>

namespace report {

// "BIG5" gives C, "GB" gives S, any other text E (the letter that starts a template's name).
QChar templateLetter(const QString &languageText);
// letter + base + ".RTM", e.g. EArJnl.RTM.
QString templateFileName(const QString &languageText, const QString &base);

// The path of the existing template, or empty when neither place has it. Within a place the exact
// spelling wins over a case variant.
QString findTemplate(const QString &fileName, const QString &dataFolder, const QString &programFolder);
// Where the designer saves a template: the file of that name in <data folder>/Templates, whatever
// its case, so that the next lookup loads what was saved; a new file when there is none (the folder
// is created).
QString templateSavePath(const QString &fileName, const QString &dataFolder);
// After the file at `path` (from templateSavePath) was written: on a database server it is stored
// there; a data folder already holds it. Raises db::DatabaseError when the server refuses it.
void storeTemplate(const QString &path, const QString &dataFolder);

} // namespace report

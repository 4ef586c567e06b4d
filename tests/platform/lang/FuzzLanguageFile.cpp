#include "tests/support/Fuzzing.h"

#include "platform/lang/LanguageFile.h"
#include "platform/lang/LanguageStore.h"

#include <QDir>

// A language file (ondrel.Lan, corsal.Lan) and the translation editor's overlay of it: what is read
// comes with a line-numbered error for each line skipped, and what was read is written out and read
// back to the same texts.
void fuzzing::languageFile(const QByteArray& input)
{
    const QString path = QDir(scratchFolder()).filePath(QStringLiteral("fuzz.Lan"));
    if (!writeFile(path, input))
        fail("language_file", QStringLiteral("cannot write ") + path);
    lang::LanguageStore store;
    for (const QString& problem : store.load(path, path))
        if (problem.trimmed().isEmpty())
            fail("language_file", QStringLiteral("an empty problem"));
    const lang::TextTable merged = store.merged();
    for (auto section = merged.sections().cbegin(); section != merged.sections().cend(); ++section)
        for (auto key = section.value().cbegin(); key != section.value().cend(); ++key)
            store.text(section.key(), key.key(), lang::Language::English);
    const lang::LanguageFileContents again = lang::parseLanguageFile(lang::formatLanguageFile(store.shipped()), path);
    if (!again.errors.isEmpty())
        fail("language_file", QStringLiteral("its own output refused: ") + again.errors.first());
    if (!(again.table == store.shipped()))
        fail("language_file", QStringLiteral("read back to other texts"));
}

// The shipped language files against the keys the program names through LANG_KEY, LANG_KEY_IN
// and CHEQUE_KEY_IN: every key in all three languages, and every text of the files well formed.
#include "platform/lang/Key.h"
#include "platform/lang/LanguageFile.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace lang;

namespace {

// One macro use found in the sources: the language file that must hold it, its section and key,
// and the source path relative to the source root, used in failure messages.
struct UsedKey {
    QString file;  // ondrel.Lan or corsal.Lan
    QString section;
    QString key;
    QString where;
};

// The source root comes from a compile-time definition; the shipped language files are read from
// its programfolder.
const QString sourceDir = QStringLiteral(TOLVANE_SOURCE_DIR);

QList<UsedKey> keysUsedInTheSources()
{
    // Group 1 is the macro name, group 2 the first string literal and group 3 an optional second
    // one. For LANG_KEY_IN("TMainForm", "Caption") the groups are LANG_KEY_IN, TMainForm and
    // Caption; for LANG_KEY("DeleteRecord") group 3 is empty. Only literal arguments match, so a
    // key passed in a variable is not seen.
    static const QRegularExpression macro(
        QStringLiteral(R"re(\b(LANG_KEY|LANG_KEY_IN|CHEQUE_KEY_IN)\(\s*"([^"]*)"\s*(?:,\s*"([^"]*)"\s*)?\))re"));
    QList<UsedKey> used;
    for (const char *folder : {"platform", "data", "shell", "masters", "sales", "purchasing", "reports", "admin",
                               "sorvik"}) {
        QDirIterator it(sourceDir + u'/' + QLatin1String(folder), {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            // A file that cannot be opened is skipped without a report.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = macro.globalMatch(text); m.hasNext();) {
                const QRegularExpressionMatch match = m.next();
                const QString where = QDir(sourceDir).relativeFilePath(file.fileName());
                // LANG_KEY gives only a key, filed under the messages section of ondrel.Lan; the
                // two-argument forms give section and key, and CHEQUE_KEY_IN belongs to
                // corsal.Lan.
                if (match.captured(1) == "LANG_KEY")
                    used.append({"ondrel.Lan", messagesSection, match.captured(2), where});
                else
                    used.append({match.captured(1) == "CHEQUE_KEY_IN" ? "corsal.Lan" : "ondrel.Lan",
                                 match.captured(2), match.captured(3), where});
            }
        }
    }
    return used;
}

// A read error fails the calling test through EXPECT but the table read so far is still returned,
// so the checks that follow go on.
TextTable shippedTable(const QString &fileName)
{
    const LanguageFileContents read = readLanguageFile(sourceDir + "/programfolder/" + fileName);
    EXPECT_TRUE(read.errors.isEmpty()) << read.errors.join('\n').toStdString();
    return read.table;
}

// Used as evidence that a Chinese text is translated: at least one character must be in the Han
// script.
bool hasIdeograph(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.script() == QChar::Script_Han; });
}

} // namespace

TEST(KeyCoverage, EveryKeyTheProgramUsesIsShippedInAllThreeLanguages)
{
    const QMap<QString, TextTable> files{{"ondrel.Lan", shippedTable("ondrel.Lan")},
                                         {"corsal.Lan", shippedTable("corsal.Lan")}};
    const QList<UsedKey> used = keysUsedInTheSources();
    QSet<QString> seen;
    for (const UsedKey &k : used) {
        // Every key found is recorded, including the skipped Language key, so the checks at the
        // end prove the scan rather than the files.
        seen.insert(k.section + u'/' + k.key);
        if (k.section == QLatin1String(messagesSection) && k.key == "Language")
            continue;  // answered by the program itself
        // find returns null when the section or key is absent; ASSERT ends the test at the first
        // missing key, naming the file and source that use it.
        const Texts *texts = files[k.file].find(k.section, k.key);
        ASSERT_TRUE(texts) << k.file.toStdString() << " lacks [" << k.section.toStdString() << "] "
                           << k.key.toStdString() << ", used in " << k.where.toStdString();
        // A key that exists but leaves any one language empty is reported once for that language.
        for (Language language : allLanguages)
            EXPECT_FALSE((*texts)[language].isEmpty())
                << k.file.toStdString() << " [" << k.section.toStdString() << "] " << k.key.toStdString()
                << " has no " << languageTag(language).toStdString() << " text";
    }
    // The scan itself works: it sees the keys of the message service and the editor.
    EXPECT_TRUE(seen.contains("Buttons/Yes"));
    EXPECT_TRUE(seen.contains("Messages/SaveTranslations"));
}

TEST(KeyCoverage, ShippedTextsAreCompleteTranslationsWithMatchingArgumentsAndMnemonics)
{
    static const QRegularExpression mnemonic(QStringLiteral("&[^&]"));
    for (const char *name : {"ondrel.Lan", "corsal.Lan"}) {
        const TextTable table = shippedTable(QString::fromUtf8(name));
        // An empty table would make every check below pass vacuously.
        ASSERT_FALSE(table.isEmpty()) << name;
        for (auto s = table.sections().cbegin(); s != table.sections().cend(); ++s)
            for (auto k = s->cbegin(); k != s->cend(); ++k) {
                const std::string where = std::string(name) + " [" + s.key().toStdString() + "] " + k.key().toStdString();
                const QString &english = (*k)[Language::English];
                // English is required for every key; each Chinese text must then hold an
                // ideograph, as many %s placeholders as English and a mnemonic exactly when
                // English has one, as "&Yes" and "是(&Y)" both do.
                ASSERT_FALSE(english.isEmpty()) << where;
                for (Language chinese : {Language::TraditionalChinese, Language::SimplifiedChinese}) {
                    const QString &text = (*k)[chinese];
                    EXPECT_TRUE(hasIdeograph(text)) << where << ": " << text.toStdString();
                    EXPECT_EQ(text.count("%s"), english.count("%s")) << where;
                    EXPECT_EQ(text.contains(mnemonic), english.contains(mnemonic)) << where;
                }
            }
    }
}

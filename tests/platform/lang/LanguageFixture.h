// A program folder and a configuration folder of their own for each test, loaded into the
// process-wide translator; English again afterwards.
#pragma once

#include "platform/lang/Translator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// The "NoRight" entry of a sample ondrel.Lan, in all three languages.
inline const QByteArray noRightEntry = R"(NoRight
    English = "You have no right to use this function."
    BIG5 = "您沒有使用此功能的權限。"
    GB = "您没有使用此功能的权限。"
)";

class LanguageFixture : public ::testing::Test {
protected:
    void TearDown() override
    {
        lang::translator().setLanguage(lang::Language::English);
        // Nothing loaded: the next test starts from empty stores.
        lang::translator().load(m_dir.filePath("none"), m_dir.filePath("none"));
    }

    QString programFolder() const { return m_dir.filePath("program"); }
    QString configFolder() const { return m_dir.filePath("config"); }

    void writeFile(const QString &path, const QByteArray &utf8)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(utf8);
    }

    // Loads the given ondrel.Lan text (and an overlay when given) as the program's language file.
    QStringList load(const QByteArray &shipped, const QByteArray &overlay = {})
    {
        writeFile(programFolder() + "/ondrel.Lan", shipped);
        writeFile(programFolder() + "/corsal.Lan", "[Messages]\nNoRight\n    English = \"Cheque: no right\"\n");
        if (!overlay.isEmpty())
            writeFile(configFolder() + "/ondrel.Lan", overlay);
        return lang::translator().load(programFolder(), configFolder());
    }

    // The files shipped beside the program.
    static QStringList loadShipped(const QString &configFolder)
    {
        return lang::translator().load(QStringLiteral(TOLVANE_SOURCE_DIR "/programfolder"), configFolder);
    }

private:
    QTemporaryDir m_dir;
};

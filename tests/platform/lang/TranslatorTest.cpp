/*
 * Checks the translator's lookup over a shipped language file and an optional overlay: a text
 * comes from the current language, then English, then the bare key, and only within the key's own
 * section. It also covers refusing unknown language names, the fixed tag returned for the Language
 * key, and %s substitution that never expands its argument. Further tests cover overlay texts
 * winning language by language, malformed overlays being reported while shipped texts stay in use,
 * saving an overlay of changed texts only, and Qt's own texts following each switch.
 */
#include "LanguageFixture.h"

#include <QCoreApplication>

using namespace lang;

namespace {

// EnglishOnly has no Chinese forms, DeleteRecord carries %s in each language, and Percent holds
// printf-like sequences that must come through untouched.
const QByteArray shipped = "[Messages]\n" + noRightEntry + R"(EnglishOnly
    English = "Only in English"
DeleteRecord
    English = "Delete %s?"
    BIG5 = "刪除 %s？"
    GB = "删除 %s？"
Percent
    English = "50% off: %d %n %x %%"
[TMainForm]
InvoiceEntry1.Caption
    English = "Sales &Invoice Entry"
)";

} // namespace

class TranslatorTest : public LanguageFixture {};

TEST_F(TranslatorTest, LooksUpInTheCurrentLanguageAndFallsBackToEnglishThenTheKey)
{
    ASSERT_TRUE(load(shipped).isEmpty());
    Translator &t = translator();
    EXPECT_EQ(t.text(LANG_KEY("NoRight")), "You have no right to use this function.");
    EXPECT_EQ(t.text(LANG_KEY_IN("TMainForm", "InvoiceEntry1.Caption")), "Sales &Invoice Entry");

    // EnglishOnly falls back to English, and an unknown key comes back as the key itself.
    t.setLanguage(Language::TraditionalChinese);
    EXPECT_EQ(t.text(LANG_KEY("NoRight")), "您沒有使用此功能的權限。");
    EXPECT_EQ(t.text(LANG_KEY("EnglishOnly")), "Only in English");
    EXPECT_EQ(t.text(LANG_KEY("NoSuchKey")), "NoSuchKey");
    // A key is looked up in its own section only.
    EXPECT_EQ(t.text(LANG_KEY_IN("TMainForm", "NoRight")), "NoRight");

    t.setLanguage(Language::SimplifiedChinese);
    EXPECT_EQ(t.text(LANG_KEY("NoRight")), "您没有使用此功能的权限。");
    // The cheque form reads its own file in the same language.
    EXPECT_EQ(t.text(CHEQUE_KEY_IN("Messages", "NoRight")), "Cheque: no right");
}

TEST_F(TranslatorTest, UnknownLanguageIsRefusedAndTheLanguageStays)
{
    load(shipped);
    Translator &t = translator();
    // Names must match exactly, so a different case, a trailing space, a tag alone or an empty
    // name is refused, and the earlier choice stays in force.
    ASSERT_TRUE(t.setLanguage("Simplified Chinese (GB)"));
    for (const char *name : {"French", "", "GB", "simplified chinese (gb)", "Simplified Chinese (GB) "})
        EXPECT_FALSE(t.setLanguage(QString::fromUtf8(name))) << name;
    EXPECT_EQ(t.language(), Language::SimplifiedChinese);
    EXPECT_EQ(t.languageName(), "Simplified Chinese (GB)");
}

TEST_F(TranslatorTest, LanguageKeyGivesExactlyTheTagOfEachLanguage)
{
    // Even a file that carries its own "Language" texts cannot change what the templates rely on.
    load(shipped + "[Messages]\nLanguage\n    English = \"Eng\"\n    BIG5 = \"Big-5\"\n");
    // In each language the Language key gives that language's tag from both catalogs, whatever the
    // loaded file says for it.
    const std::pair<const char *, const char *> cases[] = {
        {"English", "English"}, {"Traditional Chinese (BIG 5)", "BIG5"}, {"Simplified Chinese (GB)", "GB"}};
    for (const auto &[name, tag] : cases) {
        ASSERT_TRUE(translator().setLanguage(QString::fromUtf8(name)));
        EXPECT_EQ(text(LANG_KEY("Language")), QString::fromUtf8(tag));
        EXPECT_EQ(text(CHEQUE_KEY_IN("Messages", "Language")), QString::fromUtf8(tag));
    }
}

TEST_F(TranslatorTest, FormatSubstitutesPercentSOnlyAndNeverAsAPrintfPattern)
{
    load(shipped);
    // Only %s is replaced, once; any % sequences inside the argument are copied literally.
    EXPECT_EQ(format(LANG_KEY("DeleteRecord"), "I000001"), "Delete I000001?");
    // An argument holding format characters is copied as it stands, not expanded again.
    EXPECT_EQ(format(LANG_KEY("DeleteRecord"), "%s %d 100%"), "Delete %s %d 100%?");
    // Percent has no %s, so its text is returned unchanged and the argument is dropped; the
    // NoRight line shows the same.
    EXPECT_EQ(format(LANG_KEY("Percent"), "x"), "50% off: %d %n %x %%");
    EXPECT_EQ(format(LANG_KEY("NoRight"), "ignored"), "You have no right to use this function.");
    translator().setLanguage(Language::TraditionalChinese);
    EXPECT_EQ(format(LANG_KEY("DeleteRecord"), "I000001"), "刪除 I000001？");
}

TEST_F(TranslatorTest, OverlayWinsOverTheShippedFileTextByText)
{
    // Only NoRight's BIG5 text is replaced, so its GB text still comes from the shipped file, and
    // Added exists only here.
    const QByteArray overlay = R"([Messages]
NoRight
    BIG5 = "沒有權限"
Added
    English = "Only in the overlay"
)";
    ASSERT_TRUE(load(shipped, overlay).isEmpty());
    Translator &t = translator();
    t.setLanguage(Language::TraditionalChinese);
    EXPECT_EQ(t.text(LANG_KEY("NoRight")), "沒有權限");
    t.setLanguage(Language::SimplifiedChinese);
    EXPECT_EQ(t.text(LANG_KEY("NoRight")), "您没有使用此功能的权限。");
    EXPECT_EQ(t.text(LANG_KEY("Added")), "Only in the overlay");
}

TEST_F(TranslatorTest, MalformedOverlayIsReportedAndTheShippedTextsStayInUse)
{
    const QStringList errors = load(shipped, "[Messages]\nNoRight\n    English = \"broken\n");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith("ondrel.Lan:3: ")) << errors.first().toStdString();
    EXPECT_EQ(text(LANG_KEY("NoRight")), "You have no right to use this function.");
}

TEST_F(TranslatorTest, SavingTheOverlayKeepsOnlyChangedTextsAndNeverTouchesTheShippedFile)
{
    load(shipped);
    LanguageStore &store = translator().store(Catalog::Main);
    // Edits start from the merged table of shipped and overlay texts, and saveOverlay returns an
    // empty string on success.
    TextTable edited = store.merged();
    edited.entry("Messages", "NoRight")[Language::SimplifiedChinese] = "无权使用";
    edited.entry("Messages", "EnglishOnly")[Language::TraditionalChinese] = "只有英文";
    ASSERT_EQ(store.saveOverlay(edited), QString());

    // The stored overlay holds just the two changed language texts, not the unchanged rest of the
    // merged table.
    TextTable expected;
    expected.entry("Messages", "NoRight")[Language::SimplifiedChinese] = "无权使用";
    expected.entry("Messages", "EnglishOnly")[Language::TraditionalChinese] = "只有英文";
    EXPECT_EQ(store.overlay(), expected);

    // A fresh start reads the same texts back: the overlay from the configuration folder.
    load(shipped);
    translator().setLanguage(Language::SimplifiedChinese);
    EXPECT_EQ(text(LANG_KEY("NoRight")), "无权使用");
    // The shipped file in the program folder still holds exactly the bytes that were loaded.
    QFile original(programFolder() + "/ondrel.Lan");
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), shipped);
}

// Qt's own texts (its dialogs' buttons, the edit menu of every text field) switch with the program's
// language each time, and back to Qt's English.
TEST_F(TranslatorTest, QtsOwnTextsFollowEachSwitch)
{
    // This is QLineEdit's context-menu text, looked up through the application's installed Qt
    // translators.
    const auto copy = [] { return QCoreApplication::translate("QLineEdit", "&Copy"); };
    translator().setLanguage(Language::TraditionalChinese);
    EXPECT_EQ(copy(), QString::fromUtf8("複製(&C)"));
    translator().setLanguage(Language::SimplifiedChinese);
    EXPECT_EQ(copy(), QString::fromUtf8("复制(&C)"));
    translator().setLanguage(Language::English);
    EXPECT_EQ(copy(), QStringLiteral("&Copy"));
}

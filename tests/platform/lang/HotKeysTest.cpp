/*
 * Tests that a LanguageHotKeys object attached to a window catches Ctrl+letter presses sent to the
 * window's focused line edit, switching the process-wide translator's language and keeping the key
 * out of the edit. Ctrl+Alt+E opens the translation editor through the scripted modal runner, and
 * the editor closes before the switch back to English. Each test loads a one-key language file
 * through LanguageFixture, whose TearDown restores English. Keys go out with
 * QApplication::sendEvent, so each press is fully handled before the next assertion.
 */
#include "LanguageFixture.h"

#include "platform/ui/LanguageHotKeys.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "platform/ui/TranslationEditor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

using lang::Language;
using lang::translator;

namespace {

// A widget holding one line edit in a layout, so key presses sent to the edit pass through a
// window that hot keys can be attached to.
struct Window : QWidget {
    Window() : edit(new QLineEdit(this)) { (new QVBoxLayout(this))->addWidget(edit); }
    QLineEdit *edit;
};

// sendEvent delivers the event synchronously, so any language switch or dialog has already
// happened when press returns; text is what an edit would insert for the key.
void press(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text = {})
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &event);
}

} // namespace

class HotKeysTest : public LanguageFixture {
protected:
    void SetUp() override
    {
        load("[Messages]\nTitle\n    English = \"T\"\n");
        // The hot keys take the window as parent and are deleted with it; windows created without
        // them are left alone.
        new ui::LanguageHotKeys(&window);
        window.show();
        // A dialog the runner meets without a matching expect is reported here, so each test can
        // assert that none appeared.
        runner.onUnexpected = [this](const QString &problem) { unexpected << problem; };
    }

    Window window;
    ui::ScriptedModalRunner runner;
    QStringList unexpected;
};

TEST_F(HotKeysTest, CtrlLettersSwitchTheLanguageBeforeTheFocusedEditSeesThem)
{
    struct Case {
        Qt::Key key;
        const char *text;  // platforms differ: a control character, or the letter itself
        Language language;
    };
    // Ctrl+S comes once with a control character and once with the letter, and Ctrl+B with no text
    // at all, so only the key decides; the English case between them makes the second S an actual
    // change.
    const Case cases[] = {{Qt::Key_S, "\x13", Language::SimplifiedChinese},
                          {Qt::Key_E, "e", Language::English},
                          {Qt::Key_S, "s", Language::SimplifiedChinese},
                          {Qt::Key_B, "", Language::TraditionalChinese}};
    for (const Case &c : cases) {
        press(window.edit, c.key, Qt::ControlModifier, QString::fromUtf8(c.text));
        EXPECT_EQ(translator().language(), c.language) << c.text;
    }
    // None of the four presses reached the edit.
    EXPECT_TRUE(window.edit->text().isEmpty());
    // Only the letters count, and without Ctrl a letter is typing.
    press(window.edit, Qt::Key_F5, Qt::ControlModifier);
    press(window.edit, Qt::Key_E, Qt::NoModifier, "e");
    // Still the language of the last case: neither Ctrl+F5 nor a plain E switched it.
    EXPECT_EQ(translator().language(), Language::TraditionalChinese);
    EXPECT_EQ(window.edit->text(), "e");
    EXPECT_TRUE(unexpected.isEmpty());
}

TEST_F(HotKeysTest, AWindowWithoutHotKeysLeavesTheLanguageAlone)
{
    // This window has no LanguageHotKeys, so Ctrl+B only reaches its edit and the language stays
    // English.
    Window other;
    other.show();
    press(other.edit, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(translator().language(), Language::English);
}

TEST_F(HotKeysTest, CtrlAltEOpensTheEditorAndThenLeavesEnglish)
{
    translator().setLanguage(Language::SimplifiedChinese);
    Language whileOpen = Language::English;
    // The callback receives the dialog while it is shown, so whileOpen records the language at
    // that moment.
    runner.expect("TranslationEditor", [&](QDialog &dialog) {
        whileOpen = translator().language();
        EXPECT_NE(qobject_cast<ui::TranslationEditor *>(&dialog), nullptr);
    });
    press(window.edit, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(runner.allShown());
    EXPECT_EQ(whileOpen, Language::SimplifiedChinese);  // the switch comes after the editor
    EXPECT_EQ(translator().language(), Language::English);
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join('\n').toStdString();
}

TEST_F(HotKeysTest, AltGrETypedIntoAnEditIsTypingNotTheEditor)
{
    translator().setLanguage(Language::TraditionalChinese);
    // AltGr arrives as Ctrl+Alt on some systems and as a group switch on others; both type the euro.
    press(window.edit, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("€"));
    // Both presses carry the euro text, so the hot keys let them through as typing even though the
    // first is Ctrl+Alt+E; no dialog opens and the language is untouched.
    press(window.edit, Qt::Key_E, Qt::GroupSwitchModifier, QStringLiteral("€"));
    EXPECT_EQ(window.edit->text(), "€€");
    EXPECT_TRUE(runner.shown().isEmpty());
    EXPECT_EQ(translator().language(), Language::TraditionalChinese);
}

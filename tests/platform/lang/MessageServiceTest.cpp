/*
 * Tests the message boxes and the translation editor with the shipped language files loaded, so
 * expected titles, texts and button captions are those of the shipped ondrel.Lan. A dialog shown
 * with exec blocks in its own event loop, so a polling timer is started before the call that opens
 * it; once the dialog is the active modal widget the timer reads it and clicks a button or rejects
 * it. Ctrl+B and Ctrl+Alt+E go to a window whose caption follows language changes.
 * ScriptedMessageService, while it exists, replaces the service that messages() returns, answers
 * boxes from a queue of expected keys and reports each mismatch through a callback.
 */
#include "LanguageFixture.h"

#include "platform/ui/LanguageHotKeys.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/TranslationEditor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

using namespace ui;

namespace {

// A window that retranslates its caption the way every window of the program does.
class CaptionWindow : public QWidget {
public:
    // The caption is set at once and again on every LanguageChange event, so it follows each
    // switch of the translator.
    CaptionWindow() : edit(new QLineEdit(this))
    {
        (new QVBoxLayout(this))->addWidget(edit);
        retranslate();
    }
    QLineEdit *edit;

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            retranslate();
        QWidget::changeEvent(event);
    }

private:
    // The key Caption of section TMainForm, looked up in the current language.
    void retranslate() { setWindowTitle(lang::text(LANG_KEY_IN("TMainForm", "Caption"))); }
};

// What the polled box showed: its title, its text and every button caption in the order the box
// lists them.
struct SeenBox {
    QString title;
    QString text;
    QStringList buttons;
};

// Waits for the modal box, notes what it shows and clicks the button with `answer` as its caption.
void answerNextBox(SeenBox &seen, const QString &answer)
{
    // The timer has no parent and polls every 5 ms; it still fires while the box's own event loop
    // blocks the call that showed it.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &seen, answer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // deleteLater, since the timer is still inside its own timeout signal; further timeouts
        // are ignored once it is gone.
        poll->deleteLater();
        seen.title = box->windowTitle();
        seen.text = box->text();
        for (QAbstractButton *button : box->buttons()) {
            seen.buttons << button->text();
            // Captions are compared whole, mnemonic included, so answer must be written as the box
            // shows it.
            if (button->text() == answer)
                button->click();
        }
    });
    poll->start(5);
}

// The platform's style decides the order of the buttons.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class MessageBoxTest : public LanguageFixture {
protected:
    // An empty problem list means both shipped files were read without error.
    void SetUp() override { ASSERT_EQ(loadShipped(configFolder()), QStringList()); }
};

TEST_F(MessageBoxTest, AfterCtrlBTheRealBoxAndTheWindowSpeakTraditionalChinese)
{
    CaptionWindow window;
    new LanguageHotKeys(&window);
    window.show();
    EXPECT_EQ(window.windowTitle(), "Pelmark Invoicing System 2001");

    // Sent to the edit, the press switches to Traditional Chinese, retitles the window and leaves
    // the edit empty.
    QKeyEvent ctrlB(QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier, QStringLiteral("\x02"));
    QApplication::sendEvent(window.edit, &ctrlB);
    EXPECT_EQ(lang::translator().language(), lang::Language::TraditionalChinese);
    EXPECT_EQ(window.windowTitle(), "Pelmark 發票系統 2001");
    EXPECT_TRUE(window.edit->text().isEmpty());

    SeenBox seen;
    // Set up before show, which blocks until the timer clicks a button.
    answerNextBox(seen, "否(&N)");
    // I000001 fills the %s of the DeleteRecord text.
    EXPECT_EQ(messages().show(MessageKind::Confirmation, LANG_KEY("DeleteRecord"), MessageButtons::YesNo, "I000001"),
              MessageAnswer::No);
    EXPECT_EQ(seen.title, "確認");
    EXPECT_EQ(seen.text, "是否刪除 I000001？");
    EXPECT_EQ(sorted(seen.buttons), sorted({"是(&Y)", "否(&N)"}));

    struct Case {
        MessageButtons buttons;
        const char *click;
        MessageAnswer answer;
        QStringList captions;
    };
    const Case cases[] = {
        {MessageButtons::Ok, "確定(&O)", MessageAnswer::Ok, {"確定(&O)"}},
        {MessageButtons::OkCancel, "確定(&O)", MessageAnswer::Ok, {"確定(&O)", "取消(&C)"}},
        {MessageButtons::YesNo, "是(&Y)", MessageAnswer::Yes, {"是(&Y)", "否(&N)"}},
        {MessageButtons::YesNoCancel, "取消(&C)", MessageAnswer::Cancel, {"是(&Y)", "否(&N)", "取消(&C)"}},
    };
    for (const Case &c : cases) {
        // seen = {} clears the previous case's record and passes that same object by reference.
        answerNextBox(seen = {}, QString::fromUtf8(c.click));
        EXPECT_EQ(messages().show(MessageKind::Warning, LANG_KEY("SaveRecord"), c.buttons), c.answer) << c.click;
        EXPECT_EQ(seen.title, "警告");
        EXPECT_EQ(sorted(seen.buttons), sorted(c.captions));
    }
}

TEST_F(MessageBoxTest, CtrlAltEOpensTheRealEditorModallyAndEndsInEnglish)
{
    CaptionWindow window;
    new LanguageHotKeys(&window);
    window.show();
    lang::translator().setLanguage(lang::Language::TraditionalChinese);

    QString editorTitle;
    auto *poll = new QTimer;
    // The same polling, for the editor instead of a message box; reject closes it as cancelled.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &editorTitle] {
        auto *editor = qobject_cast<TranslationEditor *>(QApplication::activeModalWidget());
        if (!editor)
            return;
        poll->deleteLater();
        editorTitle = editor->windowTitle();
        editor->reject();
    });
    poll->start(5);
    QKeyEvent ctrlAltE(QEvent::KeyPress, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
    QApplication::sendEvent(window.edit, &ctrlAltE);

    EXPECT_EQ(editorTitle, "翻譯編輯器");  // opened while the language was still Chinese
    EXPECT_EQ(lang::translator().language(), lang::Language::English);
    // The English caption returns after the editor closes.
    EXPECT_EQ(window.windowTitle(), "Pelmark Invoicing System 2001");
}

TEST_F(MessageBoxTest, FixedTextsStayEnglishWhileTheButtonsFollowTheLanguage)
{
    lang::translator().setLanguage(lang::Language::SimplifiedChinese);
    SeenBox seen;
    answerNextBox(seen, "确定(&O)");
    // showFixed shows its text as given, without a lookup, while the button caption is still
    // translated.
    EXPECT_EQ(messages().showFixed(MessageKind::Plain, "Record locked by another user, INVOICE"), MessageAnswer::Ok);
    EXPECT_EQ(seen.text, "Record locked by another user, INVOICE");
    EXPECT_EQ(seen.buttons, QStringList({"确定(&O)"}));
}

TEST(ScriptedMessages, RecordsEveryBoxAnswersFromTheQueueAndReportsSurprises)
{
    QStringList failures;
    {
        // While this object exists, messages() answers from its queue and sends each problem to
        // the callback.
        ScriptedMessageService script([&](const QString &problem) { failures << problem; });
        script.expect("DeleteRecord", MessageAnswer::Yes);
        script.expect("NoRight");
        script.expect("Record locked by another user, x");
        script.expect("AbortRecord", MessageAnswer::Yes);
        script.expect("NeverShown");

        // confirm is true when the answer is Yes.
        EXPECT_TRUE(messages().confirm(LANG_KEY("DeleteRecord"), "I000001"));
        messages().warning(LANG_KEY("NoRight"));
        messages().showFixed(MessageKind::Plain, "Record locked by another user, x");
        // Out of order: reported, and answered with the button that changes nothing.
        EXPECT_FALSE(messages().ask(MessageKind::Warning, LANG_KEY("YearEnd")));
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures[0].contains("AbortRecord") && failures[0].contains("YearEnd")) << failures[0].toStdString();

        // Four boxes were shown, the unexpected one included.
        ASSERT_EQ(script.shown().size(), 4);
        const Message &first = script.shown()[0];
        EXPECT_EQ(first.kind, MessageKind::Confirmation);
        EXPECT_EQ(first.buttons, MessageButtons::YesNo);
        EXPECT_EQ(first.argument, "I000001");
        EXPECT_FALSE(first.fixed);
        EXPECT_TRUE(script.shown()[2].fixed);
        // Five expected, three matched and AbortRecord dropped on the mismatch, which leaves
        // NeverShown pending.
        EXPECT_EQ(script.pending(), 1);

    }
    // "NeverShown" never came, which the destructor reports.
    ASSERT_EQ(failures.size(), 2);
    // The scope's end destroyed the script, which reported the key still queued.
    EXPECT_TRUE(failures[1].contains("NeverShown")) << failures[1].toStdString();

    {
        ScriptedMessageService script([&](const QString &problem) { failures << problem; });
        // An answer the box has no button for is a fault of the script.
        script.expect("NoRight", MessageAnswer::Yes);
        messages().warning(LANG_KEY("NoRight"));
        // The NoRight warning has no Yes button, so the queued answer is reported.
        ASSERT_EQ(failures.size(), 3);
        EXPECT_TRUE(failures[2].contains("not one of its buttons")) << failures[2].toStdString();

        // Nothing is queued, so the box is reported as unexpected and answered Cancel.
        EXPECT_EQ(messages().show(MessageKind::Error, LANG_KEY("Other"), MessageButtons::YesNoCancel),
                  MessageAnswer::Cancel);
        ASSERT_EQ(failures.size(), 4);
        EXPECT_TRUE(failures[3].startsWith("Unexpected")) << failures[3].toStdString();
    }
    // And the widget service is back.
    EXPECT_NE(dynamic_cast<WidgetMessageService *>(&messages()), nullptr);
}

/*
 * Routes every message box through one replaceable service: messages() returns the service
 * installed by setMessageService, else a static WidgetMessageService. show and showFixed build a
 * Message, either with translated text and the key's name or with fixed English used as both key
 * and text, and pass it to present. WidgetMessageService shows a QMessageBox whose buttons carry
 * their answers. ScriptedMessageService installs itself on construction and answers from a queue
 * of expected keys. It reports mismatches through its failure handler and restores the previous
 * service when destroyed. Both keep shared reads paused while a box stands.
 */
#include "platform/ui/MessageService.h"

#include "platform/db/SharedReads.h"
#include "platform/lang/Translator.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

namespace {

// A null value means the widget service is used. Each ScriptedMessageService restores the service
// it replaced, so they can nest.
MessageService *g_current = nullptr;

// For a fixed box the key equals the text, so only the text is named.
QString describe(const Message &message)
{
    return message.fixed ? QStringLiteral("the fixed text \"%1\"").arg(message.text)
                         : QStringLiteral("the box \"%1\" (%2)").arg(message.key, message.text);
}

// What a box answers when nobody chose: the button that changes nothing.
MessageAnswer safeAnswer(MessageButtons buttons)
{
    // For example, YesNo gives No and YesNoCancel gives Cancel. The return after the switch covers
    // values outside the listed cases.
    switch (buttons) {
    case MessageButtons::Ok: return MessageAnswer::Ok;
    case MessageButtons::OkCancel: return MessageAnswer::Cancel;
    case MessageButtons::YesNo: return MessageAnswer::No;
    case MessageButtons::YesNoCancel: return MessageAnswer::Cancel;
    }
    return MessageAnswer::Ok;
}

// Tells whether a scripted answer is one of the box's buttons. For YesNoCancel, any answer except
// Ok is accepted.
bool isButtonOf(MessageAnswer answer, MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok: return answer == MessageAnswer::Ok;
    case MessageButtons::OkCancel: return answer == MessageAnswer::Ok || answer == MessageAnswer::Cancel;
    case MessageButtons::YesNo: return answer == MessageAnswer::Yes || answer == MessageAnswer::No;
    case MessageButtons::YesNoCancel: return answer != MessageAnswer::Ok;
    }
    return false;
}

} // namespace

MessageAnswer MessageService::show(MessageKind kind, const lang::Key &key, MessageButtons buttons,
                                   const QString &argument)
{
    Message message;
    message.kind = kind;
    message.buttons = buttons;
    // This name is what ScriptedMessageService compares against its expected keys.
    message.key = QString::fromUtf8(key.name);
    message.argument = argument;
    message.text = lang::format(key, argument);
    return present(message);
}

MessageAnswer MessageService::showFixed(MessageKind kind, const QString &englishText, MessageButtons buttons)
{
    Message message;
    message.kind = kind;
    message.buttons = buttons;
    // The English text doubles as the key, so a scripted expectation for a fixed box names the
    // text itself.
    message.key = englishText;
    message.text = englishText;
    message.fixed = true;
    return present(message);
}

void MessageService::warning(const lang::Key &key, const QString &argument)
{
    show(MessageKind::Warning, key, MessageButtons::Ok, argument);
}

void MessageService::information(const lang::Key &key, const QString &argument)
{
    show(MessageKind::Information, key, MessageButtons::Ok, argument);
}

void MessageService::error(const lang::Key &key, const QString &argument)
{
    show(MessageKind::Error, key, MessageButtons::Ok, argument);
}

bool MessageService::ask(MessageKind kind, const lang::Key &key, const QString &argument)
{
    // Any answer but Yes reads as false, including the No given when nobody chose.
    return show(kind, key, MessageButtons::YesNo, argument) == MessageAnswer::Yes;
}

bool MessageService::confirm(const lang::Key &key, const QString &argument)
{
    return ask(MessageKind::Confirmation, key, argument);
}

MessageService &messages()
{
    // This function-local static is built on the first call and used whenever no service is
    // installed.
    static WidgetMessageService widgets;
    return g_current ? *g_current : widgets;
}

// The previous service is returned so that the caller can put it back.
MessageService *setMessageService(MessageService *service)
{
    MessageService *previous = g_current;
    g_current = service;
    return previous;
}

MessageAnswer WidgetMessageService::present(const Message &message)
{
    QMessageBox box(QApplication::activeWindow());
    box.setText(message.text);
    // Plain text keeps the message from being read as rich-text markup.
    box.setTextFormat(Qt::PlainText);
    switch (message.kind) {
    case MessageKind::Plain:
        box.setWindowTitle(QApplication::applicationDisplayName());
        break;
    case MessageKind::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(lang::text(LANG_KEY_IN("MessageBox", "Warning")));
        break;
    case MessageKind::Information:
        box.setIcon(QMessageBox::Information);
        box.setWindowTitle(lang::text(LANG_KEY_IN("MessageBox", "Information")));
        break;
    case MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(lang::text(LANG_KEY_IN("MessageBox", "Error")));
        break;
    case MessageKind::Confirmation:
        box.setIcon(QMessageBox::Question);
        box.setWindowTitle(lang::text(LANG_KEY_IN("MessageBox", "Confirmation")));
        break;
    }

    // Each button stores its MessageAnswer as the "answer" property, which is read back after
    // exec; the role only decides its placement.
    const auto add = [&](const lang::Key &caption, QMessageBox::ButtonRole role, MessageAnswer answer) {
        QPushButton *button = box.addButton(lang::text(caption), role);
        button->setProperty("answer", static_cast<int>(answer));
        return button;
    };
    switch (message.buttons) {
    case MessageButtons::Ok:
        // OK alone is also the escape button, so Escape answers Ok.
        box.setEscapeButton(add(LANG_KEY_IN("Buttons", "OK"), QMessageBox::AcceptRole, MessageAnswer::Ok));
        break;
    case MessageButtons::OkCancel:
        box.setDefaultButton(add(LANG_KEY_IN("Buttons", "OK"), QMessageBox::AcceptRole, MessageAnswer::Ok));
        box.setEscapeButton(
            add(LANG_KEY_IN("Buttons", "Cancel"), QMessageBox::RejectRole, MessageAnswer::Cancel));
        break;
    case MessageButtons::YesNo:
        box.setDefaultButton(add(LANG_KEY_IN("Buttons", "Yes"), QMessageBox::YesRole, MessageAnswer::Yes));
        box.setEscapeButton(add(LANG_KEY_IN("Buttons", "No"), QMessageBox::NoRole, MessageAnswer::No));
        break;
    case MessageButtons::YesNoCancel:
        box.setDefaultButton(add(LANG_KEY_IN("Buttons", "Yes"), QMessageBox::YesRole, MessageAnswer::Yes));
        add(LANG_KEY_IN("Buttons", "No"), QMessageBox::NoRole, MessageAnswer::No);
        box.setEscapeButton(
            add(LANG_KEY_IN("Buttons", "Cancel"), QMessageBox::RejectRole, MessageAnswer::Cancel));
        break;
    }

    {
        // The pause ends with this scope, right after exec returns and before the answer is read.
        const db::ReadsPaused paused;
        box.exec();
    }
    // If no button was recorded as clicked, the answer is the one that changes nothing.
    if (QAbstractButton *clicked = box.clickedButton())
        return static_cast<MessageAnswer>(clicked->property("answer").toInt());
    return safeAnswer(message.buttons);
}

// The service installs itself during member initialisation and keeps the service it replaced.
ScriptedMessageService::ScriptedMessageService(FailureHandler onFailure)
    : m_onFailure(std::move(onFailure)), m_previous(setMessageService(this))
{
}

// The previous service is restored first. Then each expectation never consumed is reported, in
// queue order.
ScriptedMessageService::~ScriptedMessageService()
{
    setMessageService(m_previous);
    for (const Expected &expected : std::as_const(m_expected))
        m_onFailure(QStringLiteral("The expected box \"%1\" was never shown.").arg(expected.key));
}

// Expectations are consumed first in, first out by present.
void ScriptedMessageService::expect(const QString &key, MessageAnswer answer, std::function<void()> whileShown)
{
    m_expected.append({key, answer, std::move(whileShown)});
}

MessageAnswer ScriptedMessageService::present(const Message &message)
{
    const db::ReadsPaused paused;   // as a real box holds no read open while it stands
    // Every message is recorded, including those that fail.
    m_shown.append(message);
    if (m_expected.isEmpty()) {
        m_onFailure(QStringLiteral("Unexpected %1.").arg(describe(message)));
        return safeAnswer(message.buttons);
    }
    // The expectation is taken before it is checked, so a mismatched box uses it up and the next
    // box is checked against the following one.
    const Expected next = m_expected.takeFirst();
    if (next.key != message.key) {
        m_onFailure(QStringLiteral("Expected the box \"%1\" but got %2.").arg(next.key, describe(message)));
        return safeAnswer(message.buttons);
    }
    if (!isButtonOf(next.answer, message.buttons)) {
        m_onFailure(QStringLiteral("The answer scripted for %1 is not one of its buttons.").arg(describe(message)));
        return safeAnswer(message.buttons);
    }
    // The callback runs while the box notionally stands, with reads still paused, before the
    // answer is returned.
    if (next.whileShown)
        next.whileShown();
    return next.answer;
}

} // namespace ui

// Message boxes by key: the one way every window and rule shows a message. A box names its kind,
// its key (looked up in the current language, with at most one %s argument) or a fixed English
// text that bypasses the language file, and its buttons, captioned in the current language.
// Tests replace the widget implementation with ScriptedMessageService.
#pragma once

#include "platform/lang/Key.h"

#include <QList>
#include <QString>
#include <functional>

namespace ui {

enum class MessageKind { Plain, Warning, Information, Error, Confirmation };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

// One box as it was asked for, with its text already resolved.
struct Message {
    MessageKind kind = MessageKind::Information;
    MessageButtons buttons = MessageButtons::Ok;
    QString key;       // the message key; for a fixed text, the text itself
    QString argument;  // the one %s argument, empty when none
    QString text;      // what the box says
    bool fixed = false;
};

class MessageService {
public:
    virtual ~MessageService() = default;

    MessageAnswer show(MessageKind kind, const lang::Key &key, MessageButtons buttons = MessageButtons::Ok,
                       const QString &argument = {});
    // The few texts that are English whatever the language (the exception handler's, the backup
    // results, ...).
    MessageAnswer showFixed(MessageKind kind, const QString &englishText,
                            MessageButtons buttons = MessageButtons::Ok);

    // OK boxes.
    void warning(const lang::Key &key, const QString &argument = {});
    void information(const lang::Key &key, const QString &argument = {});
    void error(const lang::Key &key, const QString &argument = {});
    // Yes/No boxes: true on Yes.
    bool ask(MessageKind kind, const lang::Key &key, const QString &argument = {});
    bool confirm(const lang::Key &key, const QString &argument = {});

protected:
    virtual MessageAnswer present(const Message &message) = 0;
};

// The service in use; a WidgetMessageService unless one was installed.
MessageService &messages();
// Installs a service (nullptr: back to the widget one) and returns the one it replaces.
MessageService *setMessageService(MessageService *service);

// Real boxes (QMessageBox), modal to the active window.
class WidgetMessageService : public MessageService {
protected:
    MessageAnswer present(const Message &message) override;
};

// For tests: records every box and answers from a queue of expected boxes. A box that was not
// expected (or not in the expected order), and an expected box that never came, are reported
// to the failure handler, which a test points at its framework's failure.
class ScriptedMessageService : public MessageService {
public:
    using FailureHandler = std::function<void(const QString &)>;

    // Installs itself as the current service until it is destroyed.
    explicit ScriptedMessageService(FailureHandler onFailure);
    ~ScriptedMessageService() override;
    ScriptedMessageService(const ScriptedMessageService &) = delete;
    ScriptedMessageService &operator=(const ScriptedMessageService &) = delete;

    // The next box must have this key (or fixed text); it is answered with `answer`. `whileShown` runs
    // while it stands, before the answer: what happens meanwhile elsewhere (another copy's work).
    void expect(const QString &key, MessageAnswer answer = MessageAnswer::Ok, std::function<void()> whileShown = {});
    const QList<Message> &shown() const { return m_shown; }
    qsizetype pending() const { return m_expected.size(); }

protected:
    MessageAnswer present(const Message &message) override;

private:
    struct Expected {
        QString key;
        MessageAnswer answer;
        std::function<void()> whileShown;
    };
    FailureHandler m_onFailure;
    QList<Expected> m_expected;
    QList<Message> m_shown;
    MessageService *m_previous = nullptr;
};

} // namespace ui

/*
 * Shows message boxes and fetches texts whose key is looked up in the messages section of the main
 * catalog, in the current language. Each method turns the key into UTF-8 and builds a lang::Key
 * from it. ask shows a Yes/No box and returns true only on Yes, and turns an information question
 * into a confirmation.
 */
#include "documents/KeyedMessages.h"

#include "platform/lang/Translator.h"
#include "platform/ui/MessageService.h"

namespace {

// Warning and Error map to their own box kinds. Information, and any value outside the three
// cases, leaves the switch and becomes Information.
ui::MessageKind kindOf(MessagePort::Kind kind)
{
    switch (kind) {
    case MessagePort::Kind::Warning: return ui::MessageKind::Warning;
    case MessagePort::Kind::Error: return ui::MessageKind::Error;
    case MessagePort::Kind::Information: break;
    }
    return ui::MessageKind::Information;
}

}  // namespace

namespace documents {

void KeyedMessages::show(Kind kind, const QString& key, const QString& argument)
{
    // The bytes are held in a local so that the pointer from constData stays valid for the whole
    // call.
    const QByteArray name = key.toUtf8();
    ui::messages().show(kindOf(kind), lang::Key{lang::Catalog::Main, lang::messagesSection, name.constData()},
                        ui::MessageButtons::Ok, argument);
}

bool KeyedMessages::ask(Kind kind, const QString& key, const QString& argument)
{
    const QByteArray name = key.toUtf8();
    const lang::Key k{lang::Catalog::Main, lang::messagesSection, name.constData()};
    return ui::messages().show(kind == Kind::Information ? ui::MessageKind::Confirmation : kindOf(kind), k,
                               ui::MessageButtons::YesNo, argument) == ui::MessageAnswer::Yes;
}

QString KeyedMessages::text(const QString& key)
{
    const QByteArray name = key.toUtf8();
    return lang::text(lang::Key{lang::Catalog::Main, lang::messagesSection, name.constData()});
}

}  // namespace documents

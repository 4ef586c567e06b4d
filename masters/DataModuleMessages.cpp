/*
 * Turns the data module's message requests into message-service boxes. The key string becomes a
 * key of the Messages section, and the port's kind picks the box kind. Ask shows Yes and No and
 * gives true only on Yes. The scope installs its port only when the module has none, and removes
 * it only if it is still the one set.
 */
#include "masters/DataModuleMessages.h"

#include "data/dmMData.h"
#include "platform/lang/Translator.h"
#include "platform/ui/MessageService.h"

namespace {

ui::MessageKind kindOf(MessagePort::Kind kind)
{
    switch (kind) {
    case MessagePort::Kind::Information: return ui::MessageKind::Information;
    case MessagePort::Kind::Warning: return ui::MessageKind::Warning;
    case MessagePort::Kind::Error: return ui::MessageKind::Error;
    }
    // Reached only with a kind outside the three listed; such a kind falls back to an information
    // box.
    return ui::MessageKind::Information;
}

// A key of the Messages section by its runtime name; the bytes live as long as the call.
lang::Key messageKey(const QByteArray& name)
{
    return lang::Key{lang::Catalog::Main, lang::messagesSection, name.constData()};
}

}  // namespace

void DataModuleMessages::show(Kind kind, const QString& key, const QString& argument)
{
    // The UTF-8 bytes are kept in a local because the key only points at them, so they must live
    // until show returns.
    const QByteArray name = key.toUtf8();
    ui::messages().show(kindOf(kind), messageKey(name), ui::MessageButtons::Ok, argument);
}

bool DataModuleMessages::ask(Kind kind, const QString& key, const QString& argument)
{
    const QByteArray name = key.toUtf8();
    const bool confirmation = kind == Kind::Information && questions_ == InformationQuestions::AsConfirmation;
    return ui::messages().show(confirmation ? ui::MessageKind::Confirmation : kindOf(kind), messageKey(name),
                               ui::MessageButtons::YesNo, argument) == ui::MessageAnswer::Yes;
}

QString DataModuleMessages::text(const QString& key)
{
    const QByteArray name = key.toUtf8();
    return lang::text(messageKey(name));
}

DataModuleMessagesScope::DataModuleMessagesScope(TdmMasterData& module) : module_(module)
{
    if (!module_.messages) {
        module_.messages = &port_;
        installed_ = true;
    }
}

DataModuleMessagesScope::~DataModuleMessagesScope()
{
    if (installed_ && module_.messages == &port_)
        module_.messages = nullptr;
}

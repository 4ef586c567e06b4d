/*
 * Holds an engine session's name, active flag and configuration mode, reading the configuration
 * when it becomes active and writing it back on save.
 */
#include "platform/db/Session.h"

#include <stdexcept>

namespace db {

Session::Session(QString name) : name_(std::move(name)) {}

Session& Session::defaultSession()
{
    // A static local, so the default session is made once; each call makes it active again if it
    // was switched off.
    static Session session(QStringLiteral("Default"));
    if (!session.active())
        session.setActive(true);
    return session;
}

void Session::setActive(bool active)
{
    // The file is read only on the switch from inactive to active, not on repeated activation.
    if (active && !active_)
        config_ = EngineConfig::read(EngineConfig::filePath());
    active_ = active;
}

void Session::saveConfigFile(bool)
{
    if (!active_)
        throw std::logic_error("The engine session " + name_.toStdString() + " is not active.");
    if (mode_ != ConfigMode::Persistent)
        throw std::logic_error("The engine configuration can only be saved in persistent mode.");
    config_.write(EngineConfig::filePath());
}

}  // namespace db

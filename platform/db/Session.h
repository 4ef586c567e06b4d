// An engine session, as the configuration saver works with one: a name, active or not, and the mode
// in which its configuration is changed. Activating reads the engine configuration (the defaults
// overlaid by its file); saving the default configuration writes it back, which only a session in
// persistent mode may do. The program's connections take the default session's configuration.
#pragma once

#include "platform/db/EngineConfig.h"

#include <QString>

namespace db {

class Session {
public:
    enum class ConfigMode { Session, Persistent };

    explicit Session(QString name = QStringLiteral("Session1"));

    // The session the program's connections take their configuration from; active on first use.
    static Session& defaultSession();

    QString name() const { return name_; }
    bool active() const { return active_; }
    void setActive(bool active);
    ConfigMode configMode() const { return mode_; }
    void setConfigMode(ConfigMode mode) { mode_ = mode; }
    // The configuration read when the session was activated (the defaults while inactive).
    const EngineConfig& config() const { return config_; }

    // Saves the configuration as the engine's default one into its file. The registry flag has nothing
    // to stand for here and changes nothing. Refused (std::logic_error) unless the session is active and
    // in persistent mode; a file that cannot be written raises std::runtime_error.
    void saveConfigFile(bool registry);

private:
    QString name_;
    bool active_ = false;
    ConfigMode mode_ = ConfigMode::Session;
    EngineConfig config_;
};

}  // namespace db

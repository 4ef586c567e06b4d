// The data module's message port shown through the program's message service: the boxes the posting and
// master rules raise ("NoRight", "InvalidCurRate", "DeleteRecord", ...) appear like every other box,
// in the current language. A window that needs the rules' messages installs it for its lifetime when no
// port is set yet.
#pragma once

#include "data/DataModulePorts.h"

class TdmMasterData;

class DataModuleMessages final : public MessagePort {
public:
    void show(Kind kind, const QString& key, const QString& argument = {}) override;
    bool ask(Kind kind, const QString& key, const QString& argument = {}) override;
    QString text(const QString& key) override;
};

// Sets the module's message port to a DataModuleMessages while it lives, unless one is set already.
class DataModuleMessagesScope {
public:
    explicit DataModuleMessagesScope(TdmMasterData& module);
    ~DataModuleMessagesScope();
    DataModuleMessagesScope(const DataModuleMessagesScope&) = delete;
    DataModuleMessagesScope& operator=(const DataModuleMessagesScope&) = delete;

private:
    TdmMasterData& module_;
    DataModuleMessages port_;
    bool installed_ = false;
};

// The data module's message port shown through the program's message service, the one port of the
// program's windows: the boxes the posting and master rules raise ("NoRight", "InvalidCurRate",
// "DeleteRecord", "OverLtd", ...) appear like every other box, by key in the current language with their
// buttons captioned likewise. A window that needs the rules' messages installs it for its lifetime when
// no port is set yet; the entry windows install their own, which asks the rules' information questions
// as confirmations.
#pragma once

#include "data/DataModulePorts.h"

class TdmMasterData;

class DataModuleMessages : public MessagePort {
public:
    // How a question of kind Information is shown: as an information box with Yes and No, or as a
    // confirmation.
    enum class InformationQuestions { AsInformation, AsConfirmation };

    explicit DataModuleMessages(InformationQuestions questions = InformationQuestions::AsInformation)
        : questions_(questions)
    {
    }

    void show(Kind kind, const QString& key, const QString& argument = {}) override;
    bool ask(Kind kind, const QString& key, const QString& argument = {}) override;
    QString text(const QString& key) override;

private:
    InformationQuestions questions_;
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

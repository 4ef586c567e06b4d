// The entry windows' name for the one data-module message port (masters/DataModuleMessages.h): a box by
// key in the current language, the rules' information questions asked as confirmations.
#pragma once

#include "masters/DataModuleMessages.h"

namespace documents {

class KeyedMessages final : public DataModuleMessages {
public:
    KeyedMessages() : DataModuleMessages(InformationQuestions::AsConfirmation) {}
};

}  // namespace documents

// Why the designer refused an edit or a save: a message key of the designer's section of the
// language file and its one %s argument. The window shows it; tests read the key.
#pragma once

#include "platform/lang/Key.h"

#include <QString>

#include <optional>

namespace report {

struct DesignError
{
    lang::Key key;
    QString argument;
};

using DesignResult = std::optional<DesignError>; // empty when the edit was made

} // namespace report

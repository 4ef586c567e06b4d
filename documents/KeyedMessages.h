// The data module's message port on the program's message service: a box by key in the current language
// with its buttons captioned likewise. Keys arrive as text from the posting rules.
#pragma once

#include "data/DataModulePorts.h"

namespace documents {

class KeyedMessages final : public MessagePort {
public:
    void show(Kind kind, const QString& key, const QString& argument = {}) override;
    bool ask(Kind kind, const QString& key, const QString& argument = {}) override;
    QString text(const QString& key) override;
};

}  // namespace documents

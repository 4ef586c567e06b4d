// The modal runner for tests: each expected window is named by its objectName and handled by a script
// that fills it and presses its buttons. The window is shown (so its show handler runs) and closed
// through close() when the script leaves it open, all without a nested event loop. A window nobody
// expected, or one that refuses to close, is reported through onUnexpected (the test harness makes that
// a test failure) and answered with Rejected.
#pragma once

#include "platform/ui/ModalRunner.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

namespace ui {

class ScriptedModalRunner final : public ModalRunner {
public:
    using Script = std::function<void(QDialog &)>;

    ScriptedModalRunner();
    ~ScriptedModalRunner() override;   // puts the program's runner back

    void expect(const QString &objectName, Script script);
    int run(QDialog &dialog) override;

    bool allShown() const { return m_expected.empty(); }
    const QStringList &shown() const { return m_shown; }

    std::function<void(const QString &problem)> onUnexpected;

private:
    std::deque<std::pair<QString, Script>> m_expected;
    QStringList m_shown;
};

} // namespace ui

// Environment variables set for one test and put back as they were when it ends (unset ones unset).
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <utility>
#include <vector>

namespace testsupport {

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            it->second.isNull() ? qunsetenv(it->first.constData()) : qputenv(it->first.constData(), it->second);
    }

    void set(const char* name, const QByteArray& value)
    {
        saved_.emplace_back(name, qgetenv(name));
        qputenv(name, value);
    }
    void unset(const char* name)
    {
        saved_.emplace_back(name, qgetenv(name));
        qunsetenv(name);
    }

private:
    std::vector<std::pair<QByteArray, QByteArray>> saved_;
};

} // namespace testsupport

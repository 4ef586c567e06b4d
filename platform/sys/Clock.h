// The program's one clock: today's date and the time of day for defaults, stamps and printed dates.
// Tests pin it with a FixedClock so that results do not depend on the day they run.
#pragma once

#include <QDate>
#include <QDateTime>

namespace sys {

QDateTime now();
QDate today();

// While it lives, now() answers the given moment (nested clocks restore the outer one).
class FixedClock {
public:
    explicit FixedClock(const QDateTime& moment);
    ~FixedClock();
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

private:
    QDateTime previous_;
};

}  // namespace sys

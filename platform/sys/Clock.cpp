/*
 * now() answers the moment pinned in one function-local static while it is valid, and the system
 * clock otherwise; FixedClock pins a moment and restores the previous one when destroyed.
 */
#include "platform/sys/Clock.h"

namespace sys {

namespace {
QDateTime& fixedMoment() {
    static QDateTime moment;   // invalid: the real clock
    return moment;
}
}  // namespace

QDateTime now() {
    const QDateTime& fixed = fixedMoment();
    return fixed.isValid() ? fixed : QDateTime::currentDateTime();
}

QDate today() { return now().date(); }

FixedClock::FixedClock(const QDateTime& moment) : previous_(fixedMoment()) { fixedMoment() = moment; }

FixedClock::~FixedClock() { fixedMoment() = previous_; }

}  // namespace sys

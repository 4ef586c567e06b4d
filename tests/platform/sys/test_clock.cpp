/*
 * Checks that nested FixedClock scopes pin sys::today and sys::now, and that leaving each scope
 * restores the clock around it, down to the real one.
 */
#include "platform/sys/Clock.h"

#include <gtest/gtest.h>

TEST(Clock, FixedClockPinsTodayAndRestoresTheOuterClock) {
    const QDateTime newYearsEve(QDate(2026, 12, 31), QTime(23, 59, 30));
    {
        sys::FixedClock outer(newYearsEve);
        EXPECT_EQ(sys::today(), QDate(2026, 12, 31));
        {
            sys::FixedClock inner(QDateTime(QDate(2024, 2, 29), QTime(8, 0)));
            EXPECT_EQ(sys::today(), QDate(2024, 2, 29));
        }
        EXPECT_EQ(sys::now(), newYearsEve);
    }
    EXPECT_LE(qAbs(sys::now().secsTo(QDateTime::currentDateTime())), 5);
}

// The administration utilities' tests run offscreen inside one QApplication, with the window-test harness
// of platform/ui (scripted message boxes and modal windows); no test opens a nested event loop.
#include "data/UsersPassword.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setPasswordHashCost(PasswordHashCost::Minimum);   // new users' passwords, quickly
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

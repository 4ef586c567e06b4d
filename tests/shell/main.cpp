// The shell's tests run offscreen inside one QApplication, with cheap password hashes.
#include "data/UsersPassword.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  setPasswordHashCost(PasswordHashCost::Minimum);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

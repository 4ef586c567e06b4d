/*
 * Tests the password hashing functions. hashPassword makes an argon2id string, verifyPassword
 * checks a password against a stored value, and isPasswordHash tells a hash from other text. The
 * fixture sets the minimum cost before each test so hashing is quick. One test shows that a hash
 * made at a higher cost still verifies after the cost is lowered.
 */
#include "data/UsersPassword.h"

#include <gtest/gtest.h>

class UsersPassword : public ::testing::Test {
 protected:
  void SetUp() override { setPasswordHashCost(PasswordHashCost::Minimum); }
};

TEST_F(UsersPassword, HashIsSaltedOneWayAndVerifies) {
  const QString password = QStringLiteral("LEDGERON");
  const QString first = hashPassword(password);
  const QString second = hashPassword(password);
  EXPECT_TRUE(first.startsWith(QLatin1String("$argon2id$")));
  EXPECT_NE(first, second);  // salted
  EXPECT_FALSE(first.contains(password));
  EXPECT_FALSE(first.contains(QStringLiteral("ledgeron"), Qt::CaseInsensitive));
  EXPECT_TRUE(verifyPassword(first, password));
  EXPECT_TRUE(verifyPassword(second, password));
  EXPECT_FALSE(verifyPassword(first, QStringLiteral("LEDGERO")));
  EXPECT_FALSE(verifyPassword(first, QString()));
}

TEST_F(UsersPassword, EmptyAndForeignStoredValues) {
  // An empty stored value matches only the empty password, and so does the hash of an empty
  // password.
  EXPECT_TRUE(verifyPassword(hashPassword(QString()), QString()));
  EXPECT_FALSE(verifyPassword(hashPassword(QString()), QStringLiteral("A")));
  EXPECT_TRUE(verifyPassword(QString(), QString()));
  EXPECT_FALSE(verifyPassword(QString(), QStringLiteral("A")));
  // A value that is not a hash (an old enciphered password, or the password itself) never matches.
  EXPECT_FALSE(verifyPassword(QStringLiteral("SECRET"), QStringLiteral("SECRET")));
  // A value that is not in hash form is reported as not a hash.
  EXPECT_FALSE(isPasswordHash(QStringLiteral("SECRET")));
}

TEST_F(UsersPassword, InteractiveCostStillVerifiesUnderMinimum) {
  setPasswordHashCost(PasswordHashCost::Interactive);
  const QString stored = hashPassword(QStringLiteral("A"));
  setPasswordHashCost(PasswordHashCost::Minimum);
  EXPECT_TRUE(verifyPassword(stored, QStringLiteral("A")));  // the cost travels inside the hash
}

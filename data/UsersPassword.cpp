/*
 * Hashes and verifies user passwords in libsodium's argon2id string format, with the work factor
 * taken from a setting shared by the whole process. libsodium is initialised on first use.
 */
#include "data/UsersPassword.h"

#include <sodium.h>

#include <atomic>
#include <stdexcept>

namespace {

// Atomic, so a cost change and a hash on another thread do not race; each hash reads it once.
std::atomic<PasswordHashCost> gCost{PasswordHashCost::Interactive};

void ensureSodium() {
  // sodium_init runs once and its result is kept; after a failure every later call throws.
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("The password library could not be initialised.");
}

}  // namespace

void setPasswordHashCost(PasswordHashCost cost) { gCost = cost; }

QString hashPassword(const QString& password) {
  ensureSodium();
  const QByteArray bytes = password.toUtf8();
  const bool minimum = gCost == PasswordHashCost::Minimum;
  const unsigned long long ops = minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
  const size_t mem = minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()), ops, mem,
                            crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("The password could not be stored (out of memory).");
  // The output is a zero-terminated ASCII string, so reading it as Latin-1 loses nothing.
  return QString::fromLatin1(out);
}

bool isPasswordHash(const QString& stored) { return stored.startsWith(QLatin1String("$argon2")); }

bool verifyPassword(const QString& storedHash, const QString& password) {
  // An empty stored value is decided before the library is used.
  if (storedHash.isEmpty()) return password.isEmpty();
  if (!isPasswordHash(storedHash)) return false;
  ensureSodium();
  const QByteArray hash = storedHash.toLatin1();
  const QByteArray bytes = password.toUtf8();
  return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                  static_cast<unsigned long long>(bytes.size())) == 0;
}

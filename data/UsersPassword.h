// Password storage for the user table: salted one-way hashes (argon2id through libsodium).
// Nothing here ever logs, returns or stores a password in a recoverable form.
#pragma once

#include <QString>

// How much work one hash costs. Interactive is the program's setting; Minimum keeps tests fast.
enum class PasswordHashCost { Interactive, Minimum };

void setPasswordHashCost(PasswordHashCost cost);

// A self-describing hash string (algorithm, cost, salt, digest) of the password's UTF-8 bytes.
// Throws std::runtime_error when the hash cannot be computed (out of memory).
QString hashPassword(const QString& password);

// True when the stored hash was made from this password. A stored value that is not a hash never
// matches, except that an empty stored value matches the empty password: an empty stored password has
// always meant "no password", and nothing secret can be recovered from it.
bool verifyPassword(const QString& storedHash, const QString& password);

// True when the value has the form of a hash made by hashPassword.
bool isPasswordHash(const QString& stored);

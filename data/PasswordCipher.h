// The symmetric byte cipher of the old user table: each byte is xor-ed with the high byte of a
// 16-bit running key that the cipher text itself advances. Kept to read and write texts made with
// it; it is obfuscation, not protection, so new user passwords are stored as hashes instead
// (UsersPassword.h). The cipher text is binary: any byte value, a zero byte included, may occur.
#pragma once

#include <QByteArray>
#include <QtGlobal>

// The same three constants must be given to both directions.
QByteArray EncryptText(const QByteArray& plain, quint16 startKey, quint16 multiplier, quint16 addend);
QByteArray DecryptText(const QByteArray& cipher, quint16 startKey, quint16 multiplier, quint16 addend);

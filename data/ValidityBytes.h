// The stored form of a validity check's minimum, maximum and default: a 256-byte buffer, zero-filled,
// holding the value as little-endian IEEE double (Float, Currency, BCD), 32-bit little-endian integer
// (SmallInt, Integer, Word, AutoInc), one byte 0/1 (Boolean), the UTF-8 text (String, Memo) or ISO
// text (Date "yyyy-MM-dd", Time "HH:mm:ss", DateTime "yyyy-MM-ddTHH:mm:ss").
#pragma once

#include "platform/db/FieldKind.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace data {

constexpr int validityBufferSize = 256;

QVariant validityValue(db::FieldKind kind, const QByteArray& buffer);   // null for kinds without a value
QByteArray validityBytes(db::FieldKind kind, const QVariant& value);    // always validityBufferSize bytes

// Decimal byte values joined by ",", trailing zero bytes left out: how a table description writes a
// buffer. (Not "up to the first zero byte": a little-endian number often starts with zero bytes.)
QString validityByteList(const QByteArray& buffer);

}  // namespace data

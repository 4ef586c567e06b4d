/*
 * Converts between field values and fixed-size validity buffers. Numbers are stored as
 * little-endian binary and booleans as one byte. Text, dates and times are stored as
 * zero-terminated UTF-8, with dates and times in ISO form. Every buffer is cut or padded to
 * validityBufferSize, and validityByteList writes a buffer as the comma list that the script
 * reader parses.
 */
#include "data/ValidityBytes.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtEndian>
#include <cstring>

namespace data {
namespace {

QString textUpToZero(const QByteArray& buffer)
{
    const qsizetype end = buffer.indexOf('\0');
    return QString::fromUtf8(end < 0 ? buffer : buffer.left(end));
}

QByteArray padded(QByteArray bytes)
{
    // Longer input is cut and shorter input is zero-filled, so "ABC" becomes 'A', 'B', 'C'
    // followed by zeros.
    bytes.truncate(validityBufferSize);
    bytes.append(QByteArray(validityBufferSize - bytes.size(), '\0'));
    return bytes;
}

}  // namespace

QVariant validityValue(db::FieldKind kind, const QByteArray& raw)
{
    using K = db::FieldKind;
    const QByteArray buffer = padded(raw);
    if (db::isFloatKind(kind)) {
        // The first 8 bytes are taken bit for bit as a double; integer kinds read the first 4
        // bytes as a signed 32-bit value.
        const quint64 bits = qFromLittleEndian<quint64>(buffer.constData());
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    if (db::isIntegerKind(kind))
        return qint64(qFromLittleEndian<qint32>(buffer.constData()));
    switch (kind) {
    case K::Boolean: return buffer.at(0) != 0;
    case K::String:
    case K::Memo:
    case K::FmtMemo: return textUpToZero(buffer);
    case K::Date: return QDate::fromString(textUpToZero(buffer), Qt::ISODate);
    case K::Time: return QTime::fromString(textUpToZero(buffer), Qt::ISODate);
    case K::DateTime: return QDateTime::fromString(textUpToZero(buffer), Qt::ISODate);
    default: return {};
    }
}

QByteArray validityBytes(db::FieldKind kind, const QVariant& value)
{
    using K = db::FieldKind;
    QByteArray bytes;
    if (db::isFloatKind(kind)) {
        const double d = value.toDouble();
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        bytes.resize(8);
        qToLittleEndian(bits, bytes.data());
    } else if (db::isIntegerKind(kind)) {
        bytes.resize(4);
        // The value is narrowed to 32 bits before it is stored.
        qToLittleEndian(qint32(value.toLongLong()), bytes.data());
    } else if (kind == K::Boolean) {
        bytes.append(value.toBool() ? '\1' : '\0');
    } else if (kind == K::Date) {
        bytes = value.toDate().toString(Qt::ISODate).toUtf8();
    } else if (kind == K::Time) {
        bytes = value.toTime().toString(Qt::ISODate).toUtf8();
    } else if (kind == K::DateTime) {
        bytes = value.toDateTime().toString(Qt::ISODate).toUtf8();
    } else {
        bytes = value.toString().toUtf8();
    }
    return padded(bytes);
}

QString validityByteList(const QByteArray& buffer)
{
    qsizetype end = buffer.size();
    // Trailing zeros are dropped, so a buffer starting 65,66,0 gives "65,66" and an all-zero
    // buffer gives empty text; zeros between values stay.
    while (end > 0 && buffer.at(end - 1) == '\0')
        --end;
    QStringList values;
    for (qsizetype i = 0; i < end; ++i)
        values << QString::number(quint8(buffer.at(i)));
    return values.join(u',');
}

}  // namespace data

/*
 * Converts between field kinds and SQLite. It names a column type for each kind and maps such
 * names back. It binds Qt values to statement parameters, either by the value's own type or by a
 * field kind, and reads columns back as they are stored or as a kind wants. It also writes dates
 * and times as ISO text, escapes LIKE prefixes and quotes identifiers.
 */
#include "platform/db/SqlValue.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QTime>
#include <sqlite3.h>

namespace db {

// Each name ends in the affinity it should get: WORD_INT gets INTEGER, CURRENCY_REAL gets REAL,
// DATE_TEXT gets TEXT and VARBYTES_BLOB gets BLOB.
QString columnTypeName(FieldKind kind)
{
    // No name below may contain "INT" unless it should get INTEGER affinity (SQLite's affinity rules).
    switch (kind) {
    case FieldKind::String: return QStringLiteral("TEXT");
    case FieldKind::SmallInt: return QStringLiteral("SMALLINT");
    case FieldKind::Integer: return QStringLiteral("INTEGER");
    case FieldKind::Word: return QStringLiteral("WORD_INT");
    case FieldKind::Boolean: return QStringLiteral("BOOLEAN_INT");
    case FieldKind::Float: return QStringLiteral("FLOAT");
    case FieldKind::Currency: return QStringLiteral("CURRENCY_REAL");
    case FieldKind::BCD: return QStringLiteral("BCD_REAL");
    case FieldKind::Date: return QStringLiteral("DATE_TEXT");
    case FieldKind::Time: return QStringLiteral("TIME_TEXT");
    case FieldKind::DateTime: return QStringLiteral("DATETIME_TEXT");
    case FieldKind::Bytes: return QStringLiteral("BYTES_BLOB");
    case FieldKind::VarBytes: return QStringLiteral("VARBYTES_BLOB");
    case FieldKind::AutoInc: return QStringLiteral("AUTOINC_INTEGER");
    case FieldKind::Blob: return QStringLiteral("BLOB");
    case FieldKind::Memo: return QStringLiteral("MEMO_TEXT");
    case FieldKind::Graphic: return QStringLiteral("GRAPHIC_BLOB");
    case FieldKind::FmtMemo: return QStringLiteral("FMTMEMO_TEXT");
    case FieldKind::ParadoxOle: return QStringLiteral("PARADOXOLE_BLOB");
    case FieldKind::DBaseOle: return QStringLiteral("DBASEOLE_BLOB");
    case FieldKind::TypedBinary: return QStringLiteral("TYPEDBINARY_BLOB");
    }
    // Reached only for a value outside the listed kinds.
    return QStringLiteral("BLOB");
}

std::optional<FieldKind> kindOfColumnType(const QString& declaredType)
{
    static const QHash<QString, FieldKind> kinds = [] {
        QHash<QString, FieldKind> h;
        // Every name columnTypeName gives for codes 1 to 21 maps back to its code, so a column
        // this code declared reads back as its kind.
        for (int code = 1; code <= 21; ++code)
            h.insert(columnTypeName(FieldKind(code)), FieldKind(code));
        // Plain REAL and INT columns are also accepted, as Float and Integer.
        h.insert(QStringLiteral("REAL"), FieldKind::Float);
        h.insert(QStringLiteral("INT"), FieldKind::Integer);
        return h;
    }();
    // Matching ignores case ("currency_real" gives Currency); an unknown type such as VARCHAR
    // gives nullopt.
    auto it = kinds.constFind(declaredType.toUpper());
    if (it == kinds.constEnd())
        return std::nullopt;
    return *it;
}

QString isoText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        // Milliseconds are written only when present: 09:05:00, but 09:05:00.250.
        return t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
    }
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        return d.toString(d.time().msec() ? QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")
                                          : QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    }
    default: return v.toString();
    }
}

static void bindText(sqlite3_stmt* stmt, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed on
    // return.
    sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void bindValue(sqlite3_stmt* stmt, int index, const QVariant& v)
{
    // A null QString is not bound as NULL; it falls through to the text case.
    if (v.isNull() && v.typeId() != QMetaType::QString) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool: sqlite3_bind_int(stmt, index, v.toBool() ? 1 : 0); break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    // All integer types are bound as 64-bit integers.
    case QMetaType::UShort: sqlite3_bind_int64(stmt, index, v.toLongLong()); break;
    case QMetaType::Double:
    case QMetaType::Float: sqlite3_bind_double(stmt, index, v.toDouble()); break;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime: bindText(stmt, index, isoText(v)); break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: bindText(stmt, index, v.toString()); break;
    }
}

// Text kinds never get NULL from here: a null value is bound as empty text.
void bindFieldValue(sqlite3_stmt* stmt, int index, const QVariant& v, FieldKind kind)
{
    if (isTextKind(kind)) {
        bindText(stmt, index, v.isNull() ? QString(QLatin1String("")) : v.toString());
        return;
    }
    if (v.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    // Integer kinds convert whatever the variant holds, so the string "12" binds as 12; kinds
    // other than integer and Boolean go by the variant's own type.
    if (isIntegerKind(kind))
        sqlite3_bind_int64(stmt, index, v.toLongLong());
    else if (kind == FieldKind::Boolean)
        sqlite3_bind_int(stmt, index, v.toBool() ? 1 : 0);
    else
        bindValue(stmt, index, v);
}

QVariant readColumnAsIs(sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT: {
        const int n = sqlite3_column_bytes(stmt, column);
        // Empty text reads as a null value, matching how text kinds bind null as empty text.
        if (n == 0)
            return QVariant();
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)), n);
    }
    case SQLITE_BLOB: {
        const int n = sqlite3_column_bytes(stmt, column);
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)), n);
    }
    default: return QVariant();
    }
}

QVariant readColumn(sqlite3_stmt* stmt, int column, FieldKind kind)
{
    // Converts by the field kind rather than by how the value is stored, using SQLite's own
    // conversions; text "12" in an integer field reads as 12.
    const int type = sqlite3_column_type(stmt, column);
    if (type == SQLITE_NULL)
        return QVariant();
    if (isTextKind(kind)) {
        const int n = sqlite3_column_bytes(stmt, column);
        if (n == 0)
            return QVariant();
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)), n);
    }
    if (isIntegerKind(kind))
        return QVariant(qint64(sqlite3_column_int64(stmt, column)));
    if (isFloatKind(kind))
        return QVariant(sqlite3_column_double(stmt, column));
    if (kind == FieldKind::Boolean)
        return QVariant(sqlite3_column_int64(stmt, column) != 0);
    if (isTemporalKind(kind))
        return temporalFromText(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column))), kind);
    // Remaining kinds are read as raw bytes.
    const int n = sqlite3_column_bytes(stmt, column);
    return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)), n);
}

QVariant temporalFromText(const QString& text, FieldKind kind)
{
    if (text.isEmpty())
        return QVariant();
    if (kind == FieldKind::Date)
        return QDate::fromString(text.left(10), Qt::ISODate);
    if (kind == FieldKind::Time)
        return QTime::fromString(text, text.size() > 8 ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    // Text that is not a full date and time, such as a date alone, falls back to that date at
    // midnight.
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(text.left(10), Qt::ISODate), QTime(0, 0));
    return dt;
}

QString likePrefixPattern(const QString& prefix)
{
    QString p = prefix;
    // The backslash is escaped first so the escapes added next are not doubled; "A_1%" becomes
    // "A\_1\%%". It matches literally only when the LIKE names backslash as its escape character.
    p.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    p.replace(QLatin1Char('%'), QLatin1String("\\%"));
    p.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return p + QLatin1Char('%');
}

QString quoted(const QString& identifier)
{
    QString q = identifier;
    // Inner quotes are doubled: a"b becomes "a""b".
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

}  // namespace db

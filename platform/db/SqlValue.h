// Conversions between field values and stored values: the storage conventions in one place (the
// SQLite calls here; the server engine keeps the same conventions in its text form).
// Text kinds are TEXT ('' for empty, read back as null), dates and times ISO text, logicals 0/1,
// money and numbers REAL, integers INTEGER, binary kinds BLOB. Declared column types name the kind
// while keeping the right affinity, so a query's columns come back with their kinds.
#pragma once

#include "platform/db/FieldKind.h"

#include <QVariant>
#include <optional>

struct sqlite3_stmt;

namespace db {

QString columnTypeName(FieldKind kind);                    // "TEXT", "DATE_TEXT", "CURRENCY_REAL", ...
std::optional<FieldKind> kindOfColumnType(const QString& declaredType);

void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value);   // by the value's own type
void bindFieldValue(sqlite3_stmt* stmt, int index, const QVariant& value, FieldKind kind);
QVariant readColumn(sqlite3_stmt* stmt, int column, FieldKind kind);
QVariant readColumnAsIs(sqlite3_stmt* stmt, int column);  // by the stored type

QString isoText(const QVariant& temporal);                 // QDate/QTime/QDateTime as stored
QVariant temporalFromText(const QString& text, FieldKind kind);   // back from isoText; '' is null
QString likePrefixPattern(const QString& prefix);          // LIKE ... ESCAPE '\': starts with `prefix`

QString quoted(const QString& identifier);                 // "name" with embedded quotes doubled

}  // namespace db

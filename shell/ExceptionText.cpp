/*
 * Picks the handler's text by the exception's dynamic type: db::Abort gives an empty string, a
 * db::DatabaseError a prefix chosen by its code plus its message, any other exception "System
 * Error: " plus what(), read as UTF-8.
 */
#include "shell/ExceptionText.h"

#include "platform/db/DatabaseError.h"

QString exceptionText(const std::exception& error) {
    if (dynamic_cast<const db::Abort*>(&error)) return {};
    if (const auto* dbError = dynamic_cast<const db::DatabaseError*>(&error)) {
        switch (dbError->code()) {
        case db::DatabaseError::KeyViolation: return QStringLiteral("Key reocord was duplicated! ") + dbError->message();
        case db::DatabaseError::RecordLocked: return QStringLiteral("Record locked by another user, ") + dbError->message();
        case db::DatabaseError::TableLocked: return QStringLiteral("Table locked by someone else, ") + dbError->message();
        default: return QStringLiteral("Other DB Error, ") + dbError->message();
        }
    }
    return QStringLiteral("System Error: ") + QString::fromStdString(error.what());
}

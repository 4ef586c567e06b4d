// The one error type of the dataset layer, and the silent abort.
//   try { ds.post(); } catch (const db::DatabaseError& e) { if (e.code() == db::DatabaseError::KeyViolation) ... }
// Abort stops an action without a message: handlers throw it, the shell's exception handler swallows it.
#pragma once

#include <QString>
#include <stdexcept>

namespace db {

class DatabaseError : public std::runtime_error {
public:
    // The engine's error numbers the shell maps to its fixed texts.
    enum Code { Other = 0, KeyViolation = 9729, RecordLocked = 10241, TableLocked = 10245 };

    explicit DatabaseError(const QString& message, Code code = Other)
        : std::runtime_error(message.toStdString()), code_(code), message_(message) {}

    Code code() const { return code_; }
    QString message() const { return message_; }

private:
    Code code_;
    QString message_;
};

// "Abort silently": never shown to the user.
struct Abort : std::exception {
    const char* what() const noexcept override { return "Operation aborted"; }
};

}  // namespace db

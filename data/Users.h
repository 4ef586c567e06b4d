// The user table's own operations: saving a user with a hashed password, the default user SUPERVISOR
// on an empty table, and the logon and password-change checks. Works on the user dataset it is given
// (NUser, index USERID), so the table's events run on every post. Never logs or shows a password.
#pragma once

#include <QString>

namespace db {
class Table;
}

class Users {
public:
    enum class Check { Ok, NoUser, WrongPass, WrongVer };

    static inline const QString defaultUserId = QStringLiteral("SUPERVISOR");
    static constexpr int passwordLength = 20;   // what the logon's password field takes

    // taUser must be open.
    explicit Users(db::Table& taUser);

    bool isEmpty() const;

    // Finds the row of the id, else appends one, and writes it with the password hashed. A database
    // error cancels the row and is raised again.
    void SaveUser(const QString& userId, const QString& name, const QString& cname, const QString& password,
                  bool admin, const QString& type);
    // SUPERVISOR with the installation's initial password; refused when that setting is empty.
    void CreateDefaultUser(const QString& initialPassword);

    // Finds the user (exact, case-sensitive) and checks the password. The row stays current when found.
    Check logOn(const QString& userId, const QString& password);
    // The password change of the current row: the old password, then the verification.
    Check changePassword(const QString& oldPassword, const QString& newPassword, const QString& verify);

    QString currentUserId() const;

private:
    void writePassword(const QString& password);

    db::Table& taUser_;
};

/*
 * Wraps the user table for saving, logon and password changes, storing passwords only as hashes
 * from hashPassword and checking them with verifyPassword. Each write edits or appends a row and
 * then posts it. Once a row is being edited, any exception cancels it before being raised again.
 */
#include "data/Users.h"
#include "platform/sys/Clock.h"

#include "data/UsersPassword.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Table.h"

#include <QDateTime>

Users::Users(db::Table& taUser) : taUser_(taUser) {}

bool Users::isEmpty() const { return taUser_.isEmpty(); }

QString Users::currentUserId() const { return taUser_.field(u"USERID").asString(); }

void Users::writePassword(const QString& password) {
    db::Field& field = taUser_.field(u"Password");
    const QString hash = hashPassword(password);
    field.setString(hash);
    // A field cut shorter than the hash would lock the user out for good.
    if (field.asString() != hash)
        throw db::DatabaseError(QStringLiteral("The Password field of the user table is too narrow for a password hash."));
}

void Users::SaveUser(const QString& userId, const QString& name, const QString& cname, const QString& password,
                     bool admin, const QString& type) {
    // An existing id is edited in place, so saving it again overwrites its names, type, flag and
    // password.
    if (taUser_.locate(QStringLiteral("USERID"), {userId}))
        taUser_.edit();
    else
        taUser_.append();
    try {
        taUser_.field(u"USERID").setString(userId);
        taUser_.field(u"NAME").setString(name);
        taUser_.field(u"CNAME").setString(cname);
        // writePassword throws before the post when the field cuts the hash short, and the catch
        // cancels the row.
        writePassword(password);
        taUser_.field(u"TYPE").setString(type);
        taUser_.field(u"ADMIN").setBoolean(admin);
        // One clock reading serves both fields, so the stored date and time agree.
        const QDateTime now = sys::now();
        taUser_.field(u"ACCESSDATE").setDate(now.date());
        taUser_.field(u"ACCESSTIME").setTime(now.time());
        taUser_.post();
    } catch (...) {
        taUser_.cancel();
        throw;
    }
}

void Users::CreateDefaultUser(const QString& initialPassword) {
    if (initialPassword.isEmpty())
        throw std::runtime_error("The initial supervisor password (InitialPassword in section Security of "
                                 "Tolvane.ini) is not set.");
    // The logon's password field types capitals only and takes 20 characters: the password is stored as
    // it can be typed there, and one that cannot be typed would lock the supervisor out.
    if (initialPassword.size() > passwordLength)
        throw std::runtime_error("The initial supervisor password (InitialPassword in section Security of "
                                 "Tolvane.ini) is longer than 20 characters.");
    // Upper-cased to match what the logon field can type: "secret" is stored as the hash of
    // "SECRET".
    SaveUser(defaultUserId, QString(), QString(), initialPassword.toUpper(), true, QStringLiteral("U"));
}

Users::Check Users::logOn(const QString& userId, const QString& password) {
    if (!taUser_.locate(QStringLiteral("USERID"), {userId})) return Check::NoUser;
    // A stored value that is not a hash also gives WrongPass, except that an empty one matches an
    // empty password.
    if (!verifyPassword(taUser_.field(u"Password").asString(), password)) return Check::WrongPass;
    return Check::Ok;
}

Users::Check Users::changePassword(const QString& oldPassword, const QString& newPassword, const QString& verify) {
    if (!verifyPassword(taUser_.field(u"Password").asString(), oldPassword)) return Check::WrongPass;
    if (newPassword != verify) return Check::WrongVer;
    taUser_.edit();
    try {
        // verify equals newPassword here, by the check above.
        writePassword(verify);
        taUser_.post();
    } catch (...) {
        taUser_.cancel();
        throw;
    }
    return Check::Ok;
}

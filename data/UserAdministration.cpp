/*
 * Carries out the user administration window's changes on the data module's user table and its
 * rights detail taFunction, each inside a transaction on dsOndrel. addUser saves the user through
 * Users and appends one rights row per row of taEFunction. addUser, deleteCurrentUser and
 * setOnEveryFunction either commit, or cancel, reread through showUser or refresh, and raise the
 * error again. The check methods only report which refusal applies and change nothing.
 */
#include "data/UserAdministration.h"

#include "data/Rights.h"
#include "data/Users.h"
#include "data/dmMData.h"
#include "data/dmMDataGlobals.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"

#include <QScopeGuard>

#include <algorithm>
#include <iterator>

namespace {

// The names are matched without regard to case; setOnEveryFunction writes through the matched
// entry, so the field is addressed with this spelling.
constexpr const char16_t* kRightColumns[] = {u"Read", u"New", u"Edit", u"Delete", u"Approve"};

// What a new user's rights row takes from the Function list: (Function.DB field, NRight field).
constexpr std::pair<const char16_t*, const char16_t*> kCopiedFields[] = {
    {u"FID", u"FID"}, {u"Name", u"Name"}, {u"CName", u"CName"}, {u"GName", u"GName"}, {u"Type", u"Type"},
    {u"INV", u"INV"}, {u"GL", u"GL"},     {u"SGL", u"SGL"},     {u"ORQ", u"ORQ"},     {u"RS", u"RS"},
    {u"HR", u"HR"},   {u"Ship", u"SHIP"},
};

}  // namespace

bool UserAdministration::isRightColumn(const QString& fieldName) {
    return std::any_of(std::begin(kRightColumns), std::end(kRightColumns), [&](const char16_t* column) {
        return fieldName.compare(QStringView(column), Qt::CaseInsensitive) == 0;
    });
}

void UserAdministration::setFunctionNamesReadOnly(db::DataSet& taFunction, bool readOnly) {
    for (const char16_t* name : {u"Name", u"CName", u"GName"}) taFunction.field(name).readOnly = readOnly;
}

UserAdministration::UserAdministration(TdmMasterData& dm) : dm_(dm) {}

UserAdministration::Check UserAdministration::checkNewUser(const QString& userId, const QString& password,
                                                           const QString& verify) const {
    if (userId.trimmed().isEmpty()) return Check::InputUser;   // blanks name nobody
    // The lookup returns null when no row has this exact USERID.
    if (!dm_.taUser.lookup(QStringLiteral("USERID"), {userId}, QStringLiteral("USERID")).isNull())
        return Check::UsedBy;
    if (password != verify) return Check::WrongVer;
    return Check::Ok;
}

void UserAdministration::addUser(const QString& userId, const QString& password) {
    // Read before SaveUser moves taUser to the new row, so an error can put the view back on this
    // row.
    const QString before = dm_.taUser.field(u"USERID").asString();
    try {
        db::Transaction transaction(dm_.dsOndrel);
        Users(dm_.taUser).SaveUser(userId, QString(), QString(), password, false, QStringLiteral("U"));
        copyFunctions();
        transaction.commit();
    } catch (...) {
        // An append that copyFunctions did not get to post may leave the rights table in insert
        // state.
        if (dm_.taFunction.state() != db::State::Browse) dm_.taFunction.cancel();
        showUser(before);
        throw;
    }
}

// taFunction stands on the new user: each row appended takes its UserID from the user row.
void UserAdministration::copyFunctions() {
    db::Table& functions = dm_.taEFunction;
    // The table is opened only when it is closed, and the guard closes only a table opened here,
    // so one the caller had open stays open.
    const bool opened = !functions.active();
    if (opened) functions.open();
    const auto close = qScopeGuard([&] {
        if (opened) functions.close();
    });
    db::Table& rights = dm_.taFunction;
    // The function names can only be written while they are not read-only; the guard makes them
    // read-only again even when a post throws.
    setFunctionNamesReadOnly(rights, false);
    const auto readOnly = qScopeGuard([&] { setFunctionNamesReadOnly(rights, true); });
    for (functions.first(); !functions.eof(); functions.next()) {
        rights.append();
        // The copy covers every pair in kCopiedFields, including Ship, which is written into SHIP.
        for (const auto& [from, to] : kCopiedFields) rights.field(to).setValue(functions.field(from).value());
        rights.post();
    }
}

// After a rollback the datasets may stand on rows that are gone: read them again on a stored user.
void UserAdministration::showUser(const QString& userId) {
    db::Table& users = dm_.taUser;
    if (users.state() != db::State::Browse) users.cancel();
    // With no stored user, or one that is no longer found, the table is reread where it stands.
    if (userId.isEmpty() || !users.locate(QStringLiteral("USERID"), {userId})) users.refresh();
    dm_.taFunction.refresh();
}

UserAdministration::Check UserAdministration::checkDelete() const {
    const QString userId = dm_.taUser.field(u"USERID").asString();
    // Neither the logged-on user nor the supervisor may be deleted.
    if (userId == CurrentUserID) return Check::CurUser;
    if (userId == Rights::supervisor) return Check::SuperUser;
    return Check::Ok;
}

void UserAdministration::deleteCurrentUser() {
    const QString userId = dm_.taUser.field(u"USERID").asString();
    try {
        db::Transaction transaction(dm_.dsOndrel);
        dm_.taUser.remove();   // its before-delete event deletes the user's rights rows
        transaction.commit();
    } catch (...) {
        showUser(userId);
        throw;
    }
}

void UserAdministration::setOnEveryFunction(const QString& column, bool value) {
    const auto right = std::find_if(std::begin(kRightColumns), std::end(kRightColumns), [&](const char16_t* name) {
        return column.compare(QStringView(name), Qt::CaseInsensitive) == 0;
    });
    // An unknown column is refused before any row is touched.
    if (right == std::end(kRightColumns))
        throw db::DatabaseError(QStringLiteral("%1 is not a rights column.").arg(column));
    db::Table& rights = dm_.taFunction;
    // A pending edit of the current row is posted first, so that moving through the rows does not
    // drop it and the bookmark marks a stored row.
    rights.post();
    const db::Bookmark position = rights.bookmark();
    // While controls are disabled, bound widgets do not follow each row; the guard enables them
    // again on both the normal and the error path.
    rights.disableControls();
    const auto enable = qScopeGuard([&] { rights.enableControls(); });
    try {
        db::Transaction transaction(dm_.dsOndrel);
        // Each edit passes the rights table's own check: a refusal comes at the first row.
        for (rights.first(); !rights.eof(); rights.next()) {
            rights.edit();
            rights.field(*right).setBoolean(value);
            rights.post();
        }
        transaction.commit();
    } catch (...) {
        if (rights.state() != db::State::Browse) rights.cancel();
        // The refresh rereads the rights as they stand after the rollback.
        rights.refresh();
        throw;
    }
    // The position is restored only after a commit, and only when the bookmarked row still exists.
    if (!position.isNull() && rights.bookmarkValid(position)) rights.gotoBookmark(position);
}

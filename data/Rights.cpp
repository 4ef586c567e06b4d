/*
 * Answers each rights check with one parameterised query on NRight, and wires the user and rights
 * tables' events. A check passes only with a matching row whose INV flag and asked flag are both
 * set, for a user still in NUser; allows then adds SUPERVISOR. attach keeps the refusal callback
 * that the before-edit handler calls before aborting.
 */
#include "data/Rights.h"

#include "data/dmMDataGlobals.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <cmath>

namespace {

// Names the NRight column read for a Kind; Read is the fallback.
const char* flagName(Rights::Kind kind) {
    switch (kind) {
    case Rights::Kind::Read: return "Read";
    case Rights::Kind::New: return "New";
    case Rights::Kind::Edit: return "Edit";
    case Rights::Kind::Delete: return "Delete";
    }
    return "Read";
}

}  // namespace

Rights::Rights(db::Database& database) : database_(database) {}

bool Rights::hasRight(Kind kind, double fid) const { return hasRight(kind, fid, CurrentUserID); }

bool Rights::hasRight(Kind kind, double fid, const QString& userId) const {
    // Refused before any query: an empty user, NaN or infinity, or a fraction such as 28100.5, so
    // the cast to qint64 below only ever sees a whole value.
    if (userId.isEmpty() || !std::isfinite(fid) || std::floor(fid) != fid) return false;
    db::Query query(QStringLiteral("quRight"));
    query.setDatabase(&database_);
    // The same user id is bound twice, as UserID for the row and User for the EXISTS test, so rows
    // left for a user no longer in NUser grant nothing.
    query.setSql(QStringLiteral(
        "SELECT r.\"Read\", r.\"New\", r.\"Edit\", r.\"Delete\", r.\"INV\" FROM \"NRight\" r "
        "WHERE r.\"UserID\" = :UserID AND r.\"FID\" = :FID "
        "AND EXISTS (SELECT 1 FROM \"NUser\" u WHERE u.\"USERID\" = :User)"));
    query.setParam(QStringLiteral("UserID"), userId);
    query.setParam(QStringLiteral("User"), userId);
    query.setParam(QStringLiteral("FID"), static_cast<qint64>(fid));
    query.open();
    const bool granted = !query.isEmpty() && query.field(u"INV").asBoolean() &&
                         query.field(QString::fromLatin1(flagName(kind))).asBoolean();
    query.close();
    return granted;
}

bool Rights::allows(Kind kind, double fid) const {
    return hasRight(kind, fid) || CurrentUserID == supervisor;
}

void Rights::attach(db::Table& taUser, db::Table& taFunction, std::function<void()> onRefused) {
    onRefused_ = std::move(onRefused);
    taUser.beforeDelete = [this](db::DataSet& ds) { taUserBeforeDelete(ds); };
    taUser.afterPost = [](db::DataSet& ds) { ds.flushToDisk(); };
    taFunction.onNewRecord = &Rights::taFunctionNewRecord;
    taFunction.beforeEdit = [this](db::DataSet& ds) { taFunctionBeforeEdit(ds); };
    taFunction.afterPost = [](db::DataSet& ds) { ds.flushToDisk(); };
    applyFunctionFilter(taFunction);
}

void Rights::applyFunctionFilter(db::DataSet& taFunction) {
    taFunction.setFilterConditions({db::FieldCompare{QStringLiteral("INV"), db::FieldCompare::Equal, true}});
    taFunction.setFiltered(true);
}

void Rights::taUserBeforeDelete(db::DataSet& taUser) {
    database_.execute(QStringLiteral("DELETE FROM \"NRight\" WHERE \"UserID\" = :UserID"),
                      {{QStringLiteral("UserID"), taUser.field(u"USERID").asString()}});
}

void Rights::taFunctionNewRecord(db::DataSet& taFunction) {
    // A new rights row starts with all eight flags false, including Approve and O1 to O3, which no
    // Kind checks.
    for (const char* flag : {"Read", "New", "Edit", "Delete", "Approve", "O1", "O2", "O3"})
        taFunction.field(QString::fromLatin1(flag)).setBoolean(false);
}

void Rights::taFunctionBeforeEdit(db::DataSet&) {
    if (allows(Kind::Edit, userAdministrationFid)) return;
    if (onRefused_) onRefused_();
    throw db::Abort();
}

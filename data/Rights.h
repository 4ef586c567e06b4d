// The rights checks: whether the logged-on user holds the Read, New, Edit or Delete right on a function
// number (FID), and the events that keep the user and rights tables consistent. The checks are keyed,
// parameterised look-ups on NRight: they never move a dataset and never show anything. Only rows whose
// INV flag is set count (the other modules' functions grant nothing here). No widget code here.
#pragma once

#include <QString>
#include <functional>

namespace db {
class Database;
class DataSet;
class Table;
}

class Rights {
public:
    enum class Kind { Read, New, Edit, Delete };

    static inline const QString supervisor = QStringLiteral("SUPERVISOR");
    static constexpr double userAdministrationFid = 28100;

    explicit Rights(db::Database& database);

    // For CurrentUserID. False for a missing user, a missing or hidden row, or a FID that is not whole.
    bool HasReadRight(double fid) const { return hasRight(Kind::Read, fid); }
    bool HasNewRight(double fid) const { return hasRight(Kind::New, fid); }
    bool HasEditRight(double fid) const { return hasRight(Kind::Edit, fid); }
    bool HasDeleteRight(double fid) const { return hasRight(Kind::Delete, fid); }
    bool hasRight(Kind kind, double fid) const;
    bool hasRight(Kind kind, double fid, const QString& userId) const;

    // What the callers allow: the right is asked first, then the user SUPERVISOR passes.
    bool allows(Kind kind, double fid) const;

    // Binds the events below to the user table (NUser) and its rights detail (NRight), and sets the
    // rights dataset's INV filter. `onRefused` shows "NoRight" when a rights row may not be edited.
    void attach(db::Table& taUser, db::Table& taFunction, std::function<void()> onRefused);

    // Only the functions of this program are visible.
    static void applyFunctionFilter(db::DataSet& taFunction);

    // Deletes every rights row of the user about to be deleted, the hidden ones included.
    void taUserBeforeDelete(db::DataSet& taUser);
    static void taFunctionNewRecord(db::DataSet& taFunction);
    // Changing a right needs the Edit right on user administration, or SUPERVISOR; else aborts silently
    // after the refusal was shown.
    void taFunctionBeforeEdit(db::DataSet& taFunction);

private:
    db::Database& database_;
    std::function<void()> onRefused_;
};

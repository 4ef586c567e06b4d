// Adding and deleting users and granting one right on every function of a user at once, for the user
// administration window. A new user gets one rights row per function of the program folder's Function
// list, every right off; adding and deleting are all or nothing. Works on the data module's user table
// and its rights detail, whose events (Rights::attach) clear a new row's rights and delete a deleted
// user's rows. The rights on user administration are the caller's to ask. No widget code here.
#pragma once

#include <QString>

class TdmMasterData;

namespace db {
class DataSet;
}

class UserAdministration {
public:
    enum class Check { Ok, InputUser, UsedBy, WrongVer, CurUser, SuperUser };

    // The rights columns a title click sets.
    static bool isRightColumn(const QString& fieldName);
    // The function names of a rights row (Name, CName, GName) are written by a new user's copy alone.
    static void setFunctionNamesReadOnly(db::DataSet& taFunction, bool readOnly);

    // taUser and taFunction must be open; taEFunction is opened when closed (and closed again).
    explicit UserAdministration(TdmMasterData& dm);

    // The new user's name, password and its verification, in the order the dialog reports them.
    Check checkNewUser(const QString& userId, const QString& password, const QString& verify) const;
    // The user row with the password hashed and the rights rows, in one transaction. The new user's row
    // is current afterwards; after an error the row that was current before is.
    void addUser(const QString& userId, const QString& password);

    // Whether the current user row may be deleted.
    Check checkDelete() const;
    // Deletes the current user row with every rights row of the user, in one transaction.
    void deleteCurrentUser();

    // Sets one rights column (Read, New, Edit, Delete, Approve) on every visible rights row of the
    // current user, in one transaction; the rights rows keep their position.
    void setOnEveryFunction(const QString& column, bool value);

private:
    void copyFunctions();
    void showUser(const QString& userId);

    TdmMasterData& dm_;
};

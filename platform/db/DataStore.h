// Where a copy of the program keeps its tables: a data folder (the embedded engine, one desk) or a
// database server named by a connection string (several desks). One test decides which, for the
// start-up, the installation settings and the dataset layer alike.
//   db::isServerAddress("postgresql://server/books")        -> true
//   db::isServerAddress("host=server dbname=books")         -> true
//   db::isServerAddress("/home/firm/Data")                  -> false
//   db::displayedStore("postgresql://clerk:secret@server/books") -> "postgresql://clerk@server/books"
// The password comes from the server library's own sources (~/.pgpass, PGPASSWORD, a service file);
// an address that spells one is refused where it would be stored or passed on (addressHasPassword).
#pragma once

#include <QString>

namespace db {

bool isServerAddress(const QString& store);
bool addressHasPassword(const QString& address);
// The store as the status line shows it: a folder as it is, an address without any password.
QString displayedStore(const QString& store);

}  // namespace db

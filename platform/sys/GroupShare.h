// A data folder shared by a group of accounts on one machine (a folder owned by the group, with the
// set-group-id bit, so that what is made in it belongs to the group): the files every copy of the
// program writes (the database, its journals, the lock files, the templates' folder) are made
// group-writable by the account that creates them, whatever its umask. Only the owner can change a file's mode; for anyone else, and
// for a file already shared, nothing happens. The others' bits are left as they are.
#pragma once

#include <QString>

namespace sys {

void shareWithGroup(const QString& path);
void shareWithGroup(int fileDescriptor);

} // namespace sys

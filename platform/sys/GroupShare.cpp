/*
 * Adds group read and write, plus search on a folder, to a path or an open descriptor, but only
 * when the effective user owns it and some of those bits are missing; a failing stat leaves it
 * alone.
 */
#include "platform/sys/GroupShare.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

// Read and write; for a folder also search.
mode_t groupAccess(const struct stat& status)
{
    return S_IRGRP | S_IWGRP | (S_ISDIR(status.st_mode) ? S_IXGRP : 0);
}

bool lacksGroupAccess(const struct stat& status)
{
    return status.st_uid == ::geteuid() && (status.st_mode & groupAccess(status)) != groupAccess(status);
}

} // namespace

void shareWithGroup(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    if (::stat(name.constData(), &status) == 0 && lacksGroupAccess(status))
        ::chmod(name.constData(), (status.st_mode & 07777) | groupAccess(status));
}

void shareWithGroup(int fileDescriptor)
{
    struct stat status = {};
    if (::fstat(fileDescriptor, &status) == 0 && lacksGroupAccess(status))
        ::fchmod(fileDescriptor, (status.st_mode & 07777) | groupAccess(status));
}

} // namespace sys

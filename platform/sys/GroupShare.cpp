#include "platform/sys/GroupShare.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

constexpr mode_t groupReadWrite = S_IRGRP | S_IWGRP;

bool lacksGroupAccess(const struct stat& status)
{
    return status.st_uid == ::geteuid() && (status.st_mode & groupReadWrite) != groupReadWrite;
}

} // namespace

void shareWithGroup(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    if (::stat(name.constData(), &status) == 0 && lacksGroupAccess(status))
        ::chmod(name.constData(), (status.st_mode & 07777) | groupReadWrite);
}

void shareWithGroup(int fileDescriptor)
{
    struct stat status = {};
    if (::fstat(fileDescriptor, &status) == 0 && lacksGroupAccess(status))
        ::fchmod(fileDescriptor, (status.st_mode & 07777) | groupReadWrite);
}

} // namespace sys

/*
 * Opens a lock file shared with the folder's group and takes one-byte open-file-description locks
 * through fcntl, without waiting. fd_ is -1 while closed; lock calls then fail or do nothing.
 * Closing the descriptor drops every lock this object holds.
 */
#include "platform/db/LockFile.h"

#include "platform/sys/GroupShare.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace db {

LockFile::~LockFile() { close(); }

LockFile& LockFile::operator=(LockFile&& other) noexcept
{
    if (this != &other) {
        // Closing first releases this object's own locks before it takes over the other's
        // descriptor.
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

bool LockFile::open(const QString& path)
{
    close();
    // O_CLOEXEC keeps child processes from inheriting the descriptor and its locks.
    fd_ = ::open(path.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ >= 0)
        sys::shareWithGroup(fd_);   // every account of the folder's group opens it read-write
    return fd_ >= 0;
}

void LockFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

static bool setLock(int fd, qint64 offset, short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = 1;
    // fcntl refuses open-file-description locks whose l_pid is not 0.
    lock.l_pid = 0;   // required by open file description locks
    int rc;
    // Retried only when a signal interrupts the call. A conflicting lock held elsewhere makes it
    // return false at once.
    do {
        rc = ::fcntl(fd, F_OFD_SETLK, &lock);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool LockFile::tryLock(qint64 offset, Mode mode)
{
    return fd_ >= 0 && setLock(fd_, offset, mode == Exclusive ? F_WRLCK : F_RDLCK);
}

void LockFile::unlock(qint64 offset)
{
    // Failure to unlock is ignored.
    if (fd_ >= 0)
        setLock(fd_, offset, F_UNLCK);
}

}  // namespace db

// Byte-range locks on a file through the kernel (open file description locks): a lock belongs to this
// open file and disappears when it is closed or the process dies, so no lock can go stale.
// Two LockFile objects on one path conflict with each other even in one process, as two copies would.
#pragma once

#include <QString>

#include <utility>

namespace db {

class LockFile {
public:
    LockFile() = default;
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    // A moved lock stays held throughout: it changes hands, the moved-from object holds nothing.
    LockFile(LockFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    LockFile& operator=(LockFile&& other) noexcept;

    bool open(const QString& path);               // creates the file when missing
    void close();
    bool isOpen() const { return fd_ >= 0; }

    enum Mode { Shared, Exclusive };
    bool tryLock(qint64 offset, Mode mode);       // one byte, without waiting; changes a held lock's mode
    void unlock(qint64 offset);

private:
    int fd_ = -1;
};

}  // namespace db

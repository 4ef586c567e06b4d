// Password-encrypted zip archives over libzip: written entry by entry under names of the caller's choice,
// deflated at level 6 (already-packed files stored), AES-256 with the archive password; read back with
// every entry decrypted and its checksum tested. Progress and cancelling through callbacks. Failures are
// ArchiveError with the result code of the backup window's table.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

struct zip;

namespace sys {

// Result codes, as the backup window reports them.
namespace archive_code {
inline constexpr int ok = 0;
inline constexpr int missing = 100;       // no archive at that path
inline constexpr int corrupted = 110;     // inconsistent archive or a bad checksum
inline constexpr int noMemory = 120;
inline constexpr int diskFull = 150;
inline constexpr int cancelled = 190;
inline constexpr int repeatedNames = 370;
inline constexpr int other = 999;         // a wrong password and every other failure
}  // namespace archive_code

class ArchiveError : public std::runtime_error {
public:
    ArchiveError(int code, const QString& message) : std::runtime_error(message.toStdString()), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

struct ArchiveProgress {
    std::function<void(const QString& entryName)> file;   // work moved on to this entry
    std::function<void(int percent)> percent;             // of the current entry, 0 to 100
    std::function<bool()> cancelled;                      // true stops the work (code 190)
};

// Stored without compression: names ending in one of these (any case).
bool isPackedFileName(const QString& name);

class ArchiveWriter {
public:
    // Creates the archive file, replacing one of that name. Nothing is written before close().
    ArchiveWriter(const QString& path, const QByteArray& password);
    ~ArchiveWriter();   // discards what close() did not write
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    void addFile(const QString& sourcePath, const QString& entryName);
    // Writes the archive; on failure or cancel no archive file is left behind.
    void close(const ArchiveProgress& progress = {});

private:
    struct Source {
        QString entryName;
        qint64 size;
    };
    QString path_;
    QByteArray password_;
    zip* archive_ = nullptr;
    std::vector<Source> sources_;
};

struct ArchiveEntry {
    QString name;        // as stored, UTF-8 decoded
    quint64 size = 0;
    bool regularFile = true;   // false: a folder, a link, a device or anything else
};

class ArchiveReader {
public:
    // Opens read-only with the consistency check; ArchiveError when missing or damaged.
    ArchiveReader(const QString& path, const QByteArray& password);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    const std::vector<ArchiveEntry>& entries() const { return entries_; }
    // Decrypts the entry into the file (created, replacing one of that name); the checksum is tested.
    void extract(std::size_t index, const QString& targetPath, const ArchiveProgress& progress = {});
    // Decrypts every entry and tests its checksum, writing nothing.
    void test(const ArchiveProgress& progress = {});

private:
    void read(std::size_t index, const ArchiveProgress& progress, const std::function<void(const char*, qint64)>& sink);

    QString path_;
    zip* archive_ = nullptr;
    std::vector<ArchiveEntry> entries_;
};

}  // namespace sys

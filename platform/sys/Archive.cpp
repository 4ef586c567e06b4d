/*
 * Wraps libzip for password-encrypted archives. ArchiveWriter opens the target truncated, and
 * addFile queues each source with its compression, AES-256 password and Unix mode. close then
 * writes everything in one zip_close, maps libzip's whole-archive progress back onto the entries,
 * and removes the file on any failure. ArchiveReader checks consistency when opening and lists
 * each entry's size and whether it is a regular file. Its read streams one decrypted entry in 64
 * KiB chunks to a sink, and extract and test build on it. Failures leave as ArchiveError with a
 * code derived by codeOf.
 */
#include "platform/sys/Archive.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>
#include <zip.h>

namespace sys {

namespace {

constexpr int kDeflateLevel = 6;
constexpr qint64 kChunk = 64 * 1024;

// Write, close, temporary-file, rename and unlisted errors count as disk full only when the system
// error is ENOSPC, and as other failures otherwise.
int codeOf(int zipError, int systemError)
{
    switch (zipError) {
    case ZIP_ER_NOENT:
        return archive_code::missing;
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_NOZIP:
    case ZIP_ER_EOF:
    case ZIP_ER_COMPRESSED_DATA:
        return archive_code::corrupted;
    case ZIP_ER_MEMORY:
        return archive_code::noMemory;
    case ZIP_ER_CANCELLED:
        return archive_code::cancelled;
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME:
        return systemError == ENOSPC ? archive_code::diskFull : archive_code::other;
    default:
        return systemError == ENOSPC ? archive_code::diskFull : archive_code::other;
    }
}

// Throws the mapped code with a message made of the given context, a colon and libzip's
// description of the error.
[[noreturn]] void fail(zip_error_t* error, const QString& what)
{
    const int code = codeOf(zip_error_code_zip(error), zip_error_code_system(error));
    const QString message = what + QStringLiteral(": ") + QString::fromUtf8(zip_error_strerror(error));
    throw ArchiveError(code, message);
}

[[noreturn]] void fail(zip_t* archive, const QString& what)
{
    fail(zip_get_error(archive), what);
}

[[noreturn]] void failFile(zip_file_t* file, const QString& what)
{
    fail(zip_file_get_error(file), what);
}

// During zip_close libzip reports the whole archive's progress; it is mapped back onto the entries by
// their sizes, so the window can name the file being packed.
struct CloseProgress {
    // The caller's callbacks; they must outlive zip_close.
    const ArchiveProgress* progress;
    std::vector<QString> names;
    std::vector<double> ends;   // fraction of all bytes at the end of each entry
    // Index of the entry last announced; SIZE_MAX makes the first callback always report a file.
    std::size_t current = SIZE_MAX;
};

// done is the overall fraction from 0 to 1, and the entry is the first whose end is not below it,
// capped at the last. Example: sizes 100 and 300 give ends 0.25 and 1.0. A done of 0.5 picks entry
// 1, with start 0.25 and span 0.75, which reports 33 percent. The file callback fires only when
// the entry changes.
void onCloseProgress(zip_t*, double done, void* state)
{
    auto& p = *static_cast<CloseProgress*>(state);
    if (p.names.empty())
        return;
    std::size_t entry = 0;
    while (entry + 1 < p.ends.size() && done > p.ends[entry])
        ++entry;
    if (entry != p.current) {
        p.current = entry;
        if (p.progress->file)
            p.progress->file(p.names[entry]);
    }
    const double start = entry == 0 ? 0.0 : p.ends[entry - 1];
    const double span = p.ends[entry] - start;
    if (p.progress->percent)
        p.progress->percent(span > 0 ? int(std::clamp((done - start) / span, 0.0, 1.0) * 100) : 100);
}

// libzip stops zip_close when this returns nonzero, which happens once the caller's cancelled
// answers true.
int onCancel(zip_t*, void* state)
{
    const auto& p = *static_cast<CloseProgress*>(state);
    return p.progress->cancelled && p.progress->cancelled() ? 1 : 0;
}

}  // namespace

// Matches whole endings with their dot, ignoring case: "a.Zip" matches, "azip" does not.
bool isPackedFileName(const QString& name)
{
    static const QStringList packed{QStringLiteral(".ZIP"), QStringLiteral(".LZH"), QStringLiteral(".ARC"),
                                    QStringLiteral(".ARJ"), QStringLiteral(".ZOO")};
    for (const QString& ending : packed)
        if (name.endsWith(ending, Qt::CaseInsensitive))
            return true;
    return false;
}

// ---------------------------------------------------------------- writing

ArchiveWriter::ArchiveWriter(const QString& path, const QByteArray& password) : path_(path), password_(password)
{
    int error = 0;
    archive_ = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // A failed open yields only an int code; it is wrapped in a zip_error_t so fail can describe
    // it, and the guard finalises that error as the exception unwinds.
    if (!archive_) {
        zip_error_t detail;
        zip_error_init_with_code(&detail, error);
        struct Guard {
            zip_error_t* e;
            ~Guard() { zip_error_fini(e); }
        } guard{&detail};
        fail(&detail, path);
    }
}

ArchiveWriter::~ArchiveWriter()
{
    // archive_ is null after close, so only an archive never closed is discarded here.
    if (archive_)
        zip_discard(archive_);
}

void ArchiveWriter::addFile(const QString& sourcePath, const QString& entryName)
{
    zip_source_t* source = zip_source_file(archive_, QFile::encodeName(sourcePath).constData(), 0, -1);   // to the end
    if (!source)
        fail(archive_, sourcePath);
    const QByteArray name = entryName.toUtf8();
    const zip_int64_t index = zip_file_add(archive_, name.constData(), source, ZIP_FL_ENC_UTF_8);
    // libzip keeps the source only when adding succeeds, so it is freed here on failure.
    if (index < 0) {
        zip_source_free(source);
        // A name already in the archive gives repeatedNames, with the entry name as the message.
        if (zip_error_code_zip(zip_get_error(archive_)) == ZIP_ER_EXISTS)
            throw ArchiveError(archive_code::repeatedNames, entryName);
        fail(archive_, entryName);
    }
    const zip_uint64_t at = zip_uint64_t(index);
    // Each entry is stored when already packed and deflated at level 6 otherwise, encrypted with
    // AES-256 under the archive password, and marked as a Unix regular file with mode 0644 in the
    // upper 16 bits of its external attributes.
    if (zip_set_file_compression(archive_, at, isPackedFileName(entryName) ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 kDeflateLevel) < 0 ||
        zip_file_set_encryption(archive_, at, ZIP_EM_AES_256, password_.constData()) < 0 ||
        zip_file_set_external_attributes(archive_, at, 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFREG | 0644) << 16) < 0)
        fail(archive_, entryName);
    // The size is taken now and only weights progress in close.
    sources_.push_back({entryName, QFileInfo(sourcePath).size()});
}

void ArchiveWriter::close(const ArchiveProgress& progress)
{
    // The ends are cumulative fractions of all bytes; when the total is 0 every end is 1.0, so the
    // first entry takes the whole run.
    CloseProgress state{&progress, {}, {}};
    double total = 0;
    for (const Source& s : sources_)
        total += double(s.size);
    double sum = 0;
    for (const Source& s : sources_) {
        sum += double(s.size);
        state.names.push_back(s.entryName);
        state.ends.push_back(total > 0 ? sum / total : 1.0);
    }
    // Progress is reported every 0.1 percent and cancelling is checked, both through state, which
    // lives until zip_close returns.
    zip_register_progress_callback_with_state(archive_, 0.001, onCloseProgress, nullptr, &state);
    zip_register_cancel_callback_with_state(archive_, onCancel, nullptr, &state);
    if (zip_close(archive_) < 0) {
        // libzip writes into a temporary file beside the archive and removes it on failure.
        ArchiveError error(archive_code::other, QString());
        // fail only throws, so its exception is caught to keep the code and message while the
        // archive is discarded and the file removed, then thrown again.
        try {
            fail(archive_, path_);
        } catch (const ArchiveError& e) {
            error = e;
        }
        zip_discard(archive_);
        archive_ = nullptr;
        QFile::remove(path_);
        throw error;
    }
    // zip_close freed the handle on success; clearing it keeps the destructor from discarding it
    // again.
    archive_ = nullptr;
}

// ---------------------------------------------------------------- reading

ArchiveReader::ArchiveReader(const QString& path, const QByteArray& password) : path_(path)
{
    // A path that is not an existing file gives missing before libzip is asked.
    if (!QFileInfo(path).isFile())
        throw ArchiveError(archive_code::missing, path);
    int error = 0;
    archive_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive_) {
        zip_error_t detail;
        zip_error_init_with_code(&detail, error);
        struct Guard {
            zip_error_t* e;
            ~Guard() { zip_error_fini(e); }
        } guard{&detail};
        fail(&detail, path);
    }
    // The default password applies to every entry opened later.
    if (zip_set_default_password(archive_, password.constData()) < 0)
        fail(archive_, path);
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive_, zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) < 0)
            fail(archive_, path);
        ArchiveEntry entry;
        entry.name = QString::fromUtf8(st.name ? st.name : "");
        // An unknown size is stored as 0, and read then skips its percent updates.
        entry.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive_, zip_uint64_t(i), 0, &system, &attributes) < 0)
            fail(archive_, path);
        const bool folderName = entry.name.endsWith(QLatin1Char('/')) || entry.name.endsWith(QLatin1Char('\\'));
        // Unix entries that carry a mode are judged by it; the others by the DOS attribute byte.
        // Either way, a name ending in a slash counts as a folder.
        if (system == ZIP_OPSYS_UNIX && (attributes >> 16) != 0)
            entry.regularFile = S_ISREG(attributes >> 16) && !folderName;
        else
            entry.regularFile = !(attributes & 0x10) && !folderName;   // the DOS folder bit
        entries_.push_back(entry);
    }
}

ArchiveReader::~ArchiveReader()
{
    if (archive_)
        zip_discard(archive_);
}

// entries_.at throws std::out_of_range for an index past the list. The entry's name and 0 percent
// are announced first, and cancelling is checked before each chunk.
void ArchiveReader::read(std::size_t index, const ArchiveProgress& progress,
                         const std::function<void(const char*, qint64)>& sink)
{
    const ArchiveEntry& entry = entries_.at(index);
    if (progress.file)
        progress.file(entry.name);
    if (progress.percent)
        progress.percent(0);
    zip_file_t* file = zip_fopen_index(archive_, index, 0);
    if (!file)
        fail(archive_, entry.name);
    // Closes the file if anything throws inside the loop.
    struct Closer {
        zip_file_t* f;
        ~Closer()
        {
            if (f)
                zip_fclose(f);
        }
    } closer{file};
    std::vector<char> buffer(kChunk);
    quint64 done = 0;
    for (;;) {
        if (progress.cancelled && progress.cancelled())
            throw ArchiveError(archive_code::cancelled, entry.name);
        const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
        if (n < 0)
            failFile(file, entry.name);
        if (n == 0)
            break;
        sink(buffer.data(), n);
        done += quint64(n);
        if (progress.percent && entry.size > 0)
            progress.percent(int(std::min<quint64>(100, done * 100 / entry.size)));
    }
    // Closing by hand lets its result count: a nonzero result, such as a failed checksum, is
    // reported as corrupted.
    closer.f = nullptr;
    if (zip_fclose(file) != 0)
        throw ArchiveError(archive_code::corrupted, entry.name);
}

// Opens the target before reading. A short write means disk full when Qt reports a ResourceError
// and other otherwise. Any exception, cancelling included, closes and removes the partial file and
// is thrown again.
void ArchiveReader::extract(std::size_t index, const QString& targetPath, const ArchiveProgress& progress)
{
    QFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ArchiveError(archive_code::other, targetPath + QStringLiteral(": ") + target.errorString());
    try {
        read(index, progress, [&](const char* data, qint64 size) {
            if (target.write(data, size) != size)
                throw ArchiveError(target.error() == QFileDevice::ResourceError ? archive_code::diskFull
                                                                               : archive_code::other,
                                   targetPath + QStringLiteral(": ") + target.errorString());
        });
        if (!target.flush())
            throw ArchiveError(archive_code::diskFull, targetPath + QStringLiteral(": ") + target.errorString());
    } catch (...) {
        target.close();
        target.remove();
        throw;
    }
}

// Reads each regular-file entry into a sink that drops the data; the first failing entry throws
// and ends the test.
void ArchiveReader::test(const ArchiveProgress& progress)
{
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].regularFile)
            read(i, progress, [](const char*, qint64) {});
}

}  // namespace sys

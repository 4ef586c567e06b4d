/*
 * Decides whether a folder lies on a network file system. folderOnNetwork uses a test probe when
 * one is installed; otherwise it reads the statfs magic number. For FUSE it finds the mount's
 * subtype in /proc/self/mountinfo by matching the folder's device number. isNetworkFileSystem then
 * classifies the magic number and subtype. ProbeOverride installs a test probe and puts the
 * previous one back when it is destroyed, so overrides can nest.
 */
#include "platform/db/FileSystemProbe.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>

namespace db {

namespace {

std::function<bool(const QString&)>& overridden()
{
    // An empty std::function means no override is installed; folderOnNetwork tests exactly that.
    static std::function<bool(const QString&)> probe;
    return probe;
}

constexpr quint64 fuseMagic = 0x65735546;

// The FUSE subtype of the mount holding `path` ("sshfs"), from this process's mountinfo: the mount
// whose device matches the path's.
QString fuseSubtype(const QString& path)
{
    struct stat st {};
    if (stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // The device is written as "major:minor", the form of mountinfo's third field (for example
    // "0:45").
    const QString device = QStringLiteral("%1:%2").arg(major(st.st_dev)).arg(minor(st.st_dev));
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly))
        return {};
    // "36 35 0:45 / /mnt/share rw,nosuid - fuse.sshfs host:/dir rw,..."
    for (const QByteArray& line : mounts.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The file system type is the field right after the lone "-" that ends the optional
        // fields. In the sample line that is "fuse.sshfs", which gives "sshfs".
        const int dash = int(fields.indexOf("-"));
        if (fields.size() < 3 || dash < 0 || dash + 1 >= fields.size() || QString::fromLatin1(fields[2]) != device)
            continue;
        const QString type = QString::fromLatin1(fields[dash + 1]);
        // The first line for the device decides. A type without "fuse." gives an empty subtype.
        return type.startsWith(QLatin1String("fuse.")) ? type.mid(5) : QString();
    }
    return {};
}

}  // namespace

bool isNetworkFileSystem(quint64 magic, const QString& fuseSubtype)
{
    switch (magic) {
    case 0x6969:        // NFS
    case 0x517B:        // SMB
    case 0xFF534D42:    // CIFS
    case 0xFE534D42:    // SMB2
    case 0x564C:        // NCP
    case 0x73757245:    // Coda
    case 0x5346414F:    // AFS
    case 0x6B414653:    // kAFS
    case 0x00C36400:    // Ceph
    case 0x01021997:    // 9P
    case 0x47504653:    // GPFS
    case 0x0BD00BD0:    // Lustre
    case 0x01161970:    // GFS2
    case 0x7461636F:    // OCFS2
        return true;
    case fuseMagic: {
        static const QStringList remote{
            QStringLiteral("sshfs"), QStringLiteral("rclone"), QStringLiteral("s3fs"), QStringLiteral("gcsfuse"),
            QStringLiteral("glusterfs"), QStringLiteral("ceph-fuse"), QStringLiteral("smbnetfs"), QStringLiteral("davfs"),
            QStringLiteral("curlftpfs"), QStringLiteral("goofys"), QStringLiteral("juicefs"), QStringLiteral("mfs"),
            QStringLiteral("lizardfs"), QStringLiteral("gvfsd-fuse"), QStringLiteral("afpfs"), QStringLiteral("blobfuse"),
            QStringLiteral("blobfuse2"), QStringLiteral("onedriver"), QStringLiteral("nfs")};
        // Compared without regard to case. An empty subtype (mountinfo unreadable, or no matching
        // line) is not in the list, so the mount counts as local.
        return remote.contains(fuseSubtype, Qt::CaseInsensitive);
    }
    default:
        return false;   // local disks, tmpfs, overlayfs and the rest
    }
}

bool folderOnNetwork(const QString& folder)
{
    if (const auto& probe = overridden())
        return probe(folder);
    struct statfs fs {};
    const QByteArray path = QFile::encodeName(QFileInfo(folder).absoluteFilePath());
    // A folder statfs cannot examine counts as local.
    if (statfs(path.constData(), &fs) != 0)
        return false;
    // Keeping only the low 32 bits lets a signed f_type, such as CIFS's 0xFF534D42, still equal
    // its case label.
    const quint64 magic = quint64(quint32(fs.f_type));
    return isNetworkFileSystem(magic, magic == fuseMagic ? fuseSubtype(QString::fromLocal8Bit(path)) : QString());
}

// The current probe moves into previous_ and is restored by the destructor.
ProbeOverride::ProbeOverride(std::function<bool(const QString&)> probe) : previous_(std::move(overridden()))
{
    overridden() = std::move(probe);
}

// Restoring the earlier probe makes nested overrides unwind in reverse order.
ProbeOverride::~ProbeOverride() { overridden() = std::move(previous_); }

}  // namespace db

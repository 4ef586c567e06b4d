// Whether a data folder lies on a network file system (NFS, SMB/CIFS, sshfs and the other remote FUSE
// file systems), where the embedded engine's write-ahead log and its locks cannot be trusted: the
// embedded store then works in rollback-journal mode with exclusive locking, one copy at a time.
// Local file systems, tmpfs, overlayfs and fuse-overlayfs count as local. The list is kept here only.
//   if (db::folderOnNetwork(folder)) ...
//   db::ProbeOverride network([](const QString&) { return true; });   // tests: every folder is remote
#pragma once

#include <QString>
#include <functional>

namespace db {

// The file system with this statfs magic number (and, for FUSE, the subtype mountinfo names, as
// "sshfs" of "fuse.sshfs") is a network file system.
bool isNetworkFileSystem(quint64 magic, const QString& fuseSubtype);
// The probe as the dataset layer asks it: statfs of the folder, else an override while one lives.
bool folderOnNetwork(const QString& folder);

class ProbeOverride {
public:
    explicit ProbeOverride(std::function<bool(const QString&)> probe);
    ~ProbeOverride();
    ProbeOverride(const ProbeOverride&) = delete;
    ProbeOverride& operator=(const ProbeOverride&) = delete;

private:
    std::function<bool(const QString&)> previous_;
};

}  // namespace db

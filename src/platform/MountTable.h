#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace ov::platform {

// What kind of place a root of the folder tree is; decides its picture.
enum class DriveKind { Fixed, Removable, Remote, Optical, RamDisk };

struct MountPoint
{
    QString path;   // where it is mounted ("/media/anna/STICK")
    QString fsType; // "ext4", "nfs4", "fuse.sshfs"
    QString source; // "/dev/sdb1", "server:/export"
    DriveKind kind = DriveKind::Fixed;
};

// The places a user keeps files on: block devices and network file systems, plus RAM disks
// mounted where removable media go. Pseudo file systems (proc, sysfs, cgroup, overlays of
// containers, snap images ...) are left out.
class IMountTable
{
public:
    virtual ~IMountTable() = default;
    virtual std::vector<MountPoint> mounts() const = 0;
};

// Reads /proc/self/mountinfo; removable devices by /sys/block/<dev>/removable.
std::unique_ptr<IMountTable> createMountTable();

// The parser behind it, for tests: the text of a mountinfo file and a question whether a
// block device ("sdb1") sits on removable media. Fields escaped as "\040" are decoded; a
// mount point listed twice counts once, where it was mounted last.
std::vector<MountPoint> parseMountInfo(const QByteArray &mountInfo,
                                       const std::function<bool(const QString &device)> &removable);

// The roots of the folder tree: the home folder, "/", then the mounts in table order (each
// path once).
struct TreeRoot
{
    QString path;
    DriveKind kind = DriveKind::Fixed;
};
std::vector<TreeRoot> treeRoots(const QString &home, const std::vector<MountPoint> &mounts);

} // namespace ov::platform

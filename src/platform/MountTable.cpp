/*
 * Turns the text of /proc/self/mountinfo into the places a user keeps files on, each classed as a
 * DriveKind, and builds the roots of the folder tree from them. ProcMountTable reads at most 4 MB
 * of the file and hands parseMountInfo a callback that asks /sys/block whether a device is
 * removable. parseMountInfo finds each line's lone "-" field, decodes escaped fields, drops loop
 * devices and pseudo file systems, and keeps one entry per path. treeRoots then puts the home
 * folder and "/" first and appends each mount path once.
 */
#include "platform/MountTable.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

namespace ov::platform {

namespace {

// "\040" and friends: mountinfo writes blanks, tabs, newlines and backslashes as octal.
QString unescapeField(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A backslash with three octal digits after it is one byte: "\040" gives 32, a blank; any
        // other backslash is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray oct = field.mid(i + 1, 3);
            bool ok = oct.size() == 3;
            for (char c : oct)
                ok = ok && c >= '0' && c <= '7';
            if (ok) {
                out += char(oct.toInt(nullptr, 8));
                // Skips the three digits; the loop's ++i then moves past the last of them.
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    // Decoded as UTF-8 only after all escapes are undone, so a multi-byte name written as several
    // escapes comes back whole.
    return QString::fromUtf8(out);
}

bool isNetwork(const QString &type)
{
    static const QSet<QString> types = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "sshfs", "davfs",
                                        "fuse.davfs2", "davfs2", "9p", "afs", "ceph", "glusterfs", "fuse.glusterfs"};
    return types.contains(type);
}

bool below(const QString &path, const QString &folder)
{
    // The added slash keeps "/mediafoo" out and the folder itself too: below("/media", "/media")
    // is false.
    return path.startsWith(folder + QLatin1Char('/'));
}

bool inMediaFolder(const QString &path)
{
    return below(path, QStringLiteral("/media")) || below(path, QStringLiteral("/run/media"));
}

// "/dev/sdb1" -> "sdb1"; "/dev/mapper/x" -> "mapper/x" (not a /sys/block name, answers no).
QString deviceName(const QString &source)
{
    return source.startsWith(QLatin1String("/dev/")) ? source.mid(5) : QString();
}

class ProcMountTable : public IMountTable
{
public:
    std::vector<MountPoint> mounts() const override
    {
        QFile f(QStringLiteral("/proc/self/mountinfo"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // The file is generated; a bound keeps a strange system from filling memory.
        const QByteArray text = f.read(4 << 20);
        return parseMountInfo(text, [](const QString &device) { return removableDevice(device); });
    }

private:
    static bool removableDevice(const QString &device)
    {
        // A partition ("sdb1") answers through its disk ("sdb").
        QString disk = device;
        // Two tries: the name as given, then with its partition suffix cut off. Example:
        // "nvme0n1p2" loses "2", then "p" since it starts with "nvme", leaving "nvme0n1"; "sdb1"
        // becomes "sdb".
        for (int tries = 0; tries < 2; ++tries) {
            QFile f(QStringLiteral("/sys/block/%1/removable").arg(disk));
            if (f.open(QIODevice::ReadOnly))
                return f.read(2).startsWith('1');
            while (!disk.isEmpty() && disk.back().isDigit())
                disk.chop(1);
            if (disk.endsWith(QLatin1Char('p')) && (disk.startsWith(QLatin1String("nvme")) || disk.startsWith(QLatin1String("mmcblk"))))
                disk.chop(1);
        }
        // Also the answer when neither file opens, as for "mapper/x".
        return false;
    }
};

} // namespace

std::unique_ptr<IMountTable> createMountTable()
{
    return std::make_unique<ProcMountTable>();
}

std::vector<MountPoint> parseMountInfo(const QByteArray &mountInfo, const std::function<bool(const QString &)> &removable)
{
    std::vector<MountPoint> out;
    QHash<QString, size_t> byPath;
    for (const QByteArray &line : mountInfo.split('\n')) {
        // id parent major:minor root mountpoint options [optional...] - fstype source superoptions
        const QList<QByteArray> fields = line.simplified().split(' ');
        const qsizetype dash = fields.indexOf(QByteArrayLiteral("-"));
        // Six fields (id to options) must precede the first "-", and type and source must follow
        // it; other lines, including the empty one after the last newline, are skipped.
        if (fields.size() < 5 || dash < 6 || dash + 2 >= fields.size())
            continue;
        MountPoint m;
        m.path = unescapeField(fields[4]);
        m.fsType = unescapeField(fields[dash + 1]);
        m.source = unescapeField(fields[dash + 2]);
        if (!m.path.startsWith(QLatin1Char('/')))
            continue;
        const QString device = deviceName(m.source);
        // Loop devices count as non-block, so mounted image files fall out below unless they are
        // network or RAM-disk mounts.
        const bool block = !device.isEmpty() && !device.startsWith(QLatin1String("loop"));
        // Network and RAM-disk tests come before the block test, since their sources
        // ("server:/export", "tmpfs") are not under /dev.
        if (isNetwork(m.fsType)) {
            m.kind = DriveKind::Remote;
        } else if ((m.fsType == QLatin1String("tmpfs") || m.fsType == QLatin1String("ramfs"))
                   && (inMediaFolder(m.path) || m.path == QLatin1String("/mnt") || below(m.path, QStringLiteral("/mnt")))) {
            m.kind = DriveKind::RamDisk;
        } else if (!block || m.fsType == QLatin1String("squashfs")) {
            continue; // proc, sysfs, tmpfs of the system, overlays, snap images
        } else if (m.fsType == QLatin1String("iso9660") || m.fsType == QLatin1String("udf")) {
            // Checked before the removable test, so an optical file system never becomes
            // Removable.
            m.kind = DriveKind::Optical;
        } else if (inMediaFolder(m.path) || (removable && removable(device))) {
            // A block device under /media or /run/media is Removable without asking the callback;
            // a null callback is allowed and answers no.
            m.kind = DriveKind::Removable;
        } else {
            m.kind = DriveKind::Fixed;
        }
        // byPath holds each path's index in out, so a later mount over the same path replaces the
        // earlier entry in place, keeping its position; a skipped later line replaces nothing.
        if (const auto it = byPath.constFind(m.path); it != byPath.constEnd()) {
            out[*it] = m; // mounted over: the last mount is the one seen
            continue;
        }
        byPath.insert(m.path, out.size());
        out.push_back(m);
    }
    return out;
}

std::vector<TreeRoot> treeRoots(const QString &home, const std::vector<MountPoint> &mounts)
{
    std::vector<TreeRoot> roots;
    QSet<QString> seen;
    auto add = [&](const QString &path, DriveKind kind) {
        // cleanPath turns "/home/user/" into "/home/user", so two spellings of one folder count
        // once.
        const QString clean = QDir::cleanPath(path);
        if (clean.isEmpty() || seen.contains(clean))
            return;
        seen.insert(clean);
        roots.push_back({clean, kind});
    };
    // An empty home adds nothing, leaving "/" first.
    if (!home.isEmpty())
        add(home, DriveKind::Fixed);
    // The last mount of "/" in the list sets its kind; Fixed when none is listed.
    DriveKind rootKind = DriveKind::Fixed;
    for (const MountPoint &m : mounts)
        if (m.path == QLatin1String("/"))
            rootKind = m.kind;
    // Added before the mounts so "/" keeps its place whatever its position in the table; its own
    // entry there is then a duplicate and skipped.
    add(QStringLiteral("/"), rootKind);
    for (const MountPoint &m : mounts)
        add(m.path, m.kind);
    return roots;
}

} // namespace ov::platform

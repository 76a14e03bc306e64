/*
 * Keeps three hives in memory, each loaded lazily from its own .reg file in one folder, and saves
 * changes back by atomic writes. Every change is applied to the in-memory tree and, when there is
 * a folder, also queued as an Op. Outside a Batch the change is saved at once; inside one it waits
 * for the outermost batch to commit. Each save takes the folder lock and re-reads the hive if its
 * file stamp changed, replaying the queued Ops on top, so another process's save is merged rather
 * than overwritten. With an empty folder everything stays in memory, and unreadable files are
 * moved aside and reported through takeNotices.
 */
#include "Registry.h"

#include "AtomicFile.h"
#include "RegFileFormat.h"
#include "RegularFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ov::platform {

namespace {

constexpr std::array<Hive, 3> kHives{Hive::CurrentUser, Hive::LocalMachine, Hive::ClassesRoot};

// A hive file larger than this is damaged: real ones hold a few kilobytes.
constexpr qint64 kMaxHiveBytes = 64ll << 20;

// Marks one version of a file, and equal stamps count as unchanged. A different file renamed into
// place shows a new inode even when its size and time match.
struct FileStamp
{
    bool exists = false;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    quint64 inode = 0;
    bool operator==(const FileStamp &) const = default;
};

FileStamp stampOf(const QString &path)
{
    FileStamp s;
    struct stat st;
    // A failed stat leaves the default stamp, so a missing file equals a never-read one and causes
    // no re-read.
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        s.exists = true;
        s.size = st.st_size;
        // Seconds and nanoseconds are joined: 2 s and 5 ns give 2000000005.
        s.mtimeNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        s.inode = st.st_ino;
    }
    return s;
}

// Serialises the read-modify-write of hive files between our processes. Every save writes
// its temporary file while it holds this lock.
class FolderLock
{
public:
    enum Mode { Wait, TryOnly };
    // Wait creates the folder and blocks until the lock is held; TryOnly neither creates the
    // folder nor waits. A failed open leaves held() false.
    explicit FolderLock(const QString &folder, Mode mode = Wait)
    {
        if (mode == Wait)
            QDir().mkpath(folder);
        m_fd = ::open(QFile::encodeName(folder + QStringLiteral("/.lock")).constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            return;
        int rc;
        // flock is retried whenever a signal interrupts it.
        while ((rc = ::flock(m_fd, mode == Wait ? LOCK_EX : LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        m_held = rc == 0;
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    bool held() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};

// A temporary file of an atomic hive save: "." + hive file name + ".tmp-" + six characters
// of mkostemp.
bool isHiveTemporaryName(const QString &name)
{
    for (Hive h : kHives) {
        const QString prefix = QLatin1Char('.') + hiveName(h) + QStringLiteral(".reg.tmp-");
        // The name must be the prefix plus exactly six ASCII letters or digits: prefix plus
        // "a1B2c3" matches, prefix plus "a1B2c" does not.
        if (name.size() == prefix.size() + 6 && name.startsWith(prefix)) {
            bool plain = true;
            for (qsizetype i = prefix.size(); i < name.size(); ++i)
                plain = plain && name[i].isLetterOrNumber() && name[i].unicode() < 0x80;
            if (plain)
                return true;
        }
    }
    return false;
}

// Removes what saves that were killed left behind. Only while the folder lock can be had
// at once: a save in progress holds it, and its temporary file is not stale.
void removeStaleTemporaries(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return;
    FolderLock lock(folder, FolderLock::TryOnly);
    if (!lock.held())
        return;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : names) {
        if (!isHiveTemporaryName(name))
            continue;
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        struct stat st;
        // lstat with S_ISREG limits unlinking to regular files; a symlink or folder of such a name
        // stays.
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(path.constData());
    }
}

} // namespace

struct Registry::Op
{
    enum Kind { CreateKey, DeleteKey, SetValue, DeleteValue } kind;
    QString key;
    QString name;
    RegValue value;

    void applyTo(RegNode &root) const
    {
        switch (kind) {
        case CreateKey:
            root.findOrCreate(key);
            break;
        case DeleteKey: {
            // A key whose parent is already gone is left alone, so replaying the delete after
            // another process removed the key does nothing.
            QStringList parts = splitKeyPath(key);
            if (parts.isEmpty())
                break;
            QString last = parts.takeLast();
            if (RegNode *parent = root.find(parts.join(QLatin1Char('\\'))))
                parent->removeChild(last);
            break;
        }
        case SetValue:
            // The key is created if needed, so replaying this on a re-read file where another
            // process deleted the key brings the key back.
            root.findOrCreate(key)->setValue(name, value);
            break;
        case DeleteValue:
            if (RegNode *node = root.find(key))
                node->removeValue(name);
            break;
        }
    }
};

struct Registry::HiveState
{
    std::unique_ptr<RegNode> root = std::make_unique<RegNode>();
    bool loaded = false;
    FileStamp stamp;           // of the file as last read or written
    std::vector<Op> pending;   // changes not saved yet
    bool keepOff = false;      // a damaged file could not be moved aside: never write over it
};

Registry::Registry(const QString &folder) : m_folder(folder)
{
    for (auto &h : m_hives)
        h = std::make_unique<HiveState>();
    // Without a folder nothing is on disk, so no temporaries are looked for.
    if (!m_folder.isEmpty())
        removeStaleTemporaries(m_folder);
}

Registry::~Registry()
{
    // Queued changes are saved here; a failed save is not reported.
    flush();
}

QString Registry::defaultFolder()
{
    QString dir = qEnvironmentVariable("ORVISTO_REGISTRY_DIR");
    if (!dir.isEmpty())
        return dir;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/Velantic/registry");
}

QString Registry::hiveFile(Hive h) const
{
    return m_folder.isEmpty() ? QString() : m_folder + QLatin1Char('/') + hiveName(h) + QStringLiteral(".reg");
}

Registry::HiveState &Registry::hive(Hive h)
{
    // The first access loads the hive. Later accesses re-read it only when nothing is queued and
    // no batch is open, so reads during a batch or with unsaved changes use the tree in memory.
    HiveState &state = *m_hives[static_cast<int>(h)];
    if (!state.loaded) {
        state.loaded = true;
        refresh(h);
    } else if (state.pending.empty() && m_batchDepth == 0) {
        refresh(h);
    }
    return state;
}

// Reads the hive file again when it changed on disk since we last saw it, and replays our
// unsaved changes on top.
void Registry::refresh(Hive h)
{
    HiveState &state = *m_hives[static_cast<int>(h)];
    if (m_folder.isEmpty())
        return;
    const QString path = hiveFile(h);
    FileStamp now = stampOf(path);
    // An unchanged stamp skips the read.
    if (now == state.stamp && state.root)
        return;
    // A missing file gives an empty hive, with the queued Ops still replayed onto it.
    auto root = std::make_unique<RegNode>();
    if (now.exists) {
        // Only a regular file of bounded size is read: a pipe, a device or a huge file in
        // its place counts as damage (and is moved aside, not read).
        QByteArray data;
        QString error;
        bool ok = readRegularFile(path, kMaxHiveBytes, &data, &error);
        if (ok)
            ok = parseRegFile(data, h, root.get(), &error);
        if (!ok) {
            // Keep the damaged file beside the new one; never discard it. Only a regular
            // file is copied when it cannot be moved.
            const QString aside = path + QStringLiteral(".damaged-")
                                  + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
            const QFileInfo info(path);
            // Renaming is tried first; copying only for a regular file within the size bound.
            if (QFile::rename(path, aside)
                || (info.isFile() && info.size() <= kMaxHiveBytes && QFile::copy(path, aside))) {
                qWarning("orvisto32: %s cannot be read (%s); kept as %s", qPrintable(path), qPrintable(error),
                         qPrintable(aside));
                m_notices << aside;
            } else {
                // It cannot be kept: it stays where it is, and nothing is saved over it.
                qWarning("orvisto32: %s cannot be read (%s) nor kept aside; settings are not saved",
                         qPrintable(path), qPrintable(error));
                state.keepOff = true;
                m_notices << path;
            }
            root = std::make_unique<RegNode>();
            // The stamp is taken again after the move or failure, so the next refresh does not
            // read and report the same damage again.
            now = stampOf(path);
        }
    }
    for (const Op &op : state.pending)
        op.applyTo(*root);
    state.root = std::move(root);
    state.stamp = now;
}

void Registry::record(Hive h, Op op)
{
    HiveState &state = hive(h);
    // The Op reaches the tree at once so reads see it; without a folder nothing is queued or
    // saved.
    op.applyTo(*state.root);
    if (m_folder.isEmpty())
        return;
    state.pending.push_back(std::move(op));
    if (m_batchDepth == 0)
        flush();
}

bool Registry::keyExists(Hive h, const QString &key)
{
    return hive(h).root->find(key) != nullptr;
}

bool Registry::createKey(Hive h, const QString &key)
{
    // An empty path names the hive root, which always exists.
    if (splitKeyPath(key).isEmpty())
        return true;
    if (keyPathDepth(key) > kMaxKeyDepth) {
        m_lastError = QStringLiteral("the key %1 is nested deeper than %2 levels").arg(key).arg(kMaxKeyDepth);
        return false;
    }
    if (hive(h).root->find(key))
        return true;
    record(h, {Op::CreateKey, key, {}, {}});
    return true;
}

bool Registry::deleteKey(Hive h, const QString &key)
{
    if (splitKeyPath(key).isEmpty() || !hive(h).root->find(key)) {
        m_lastError = QStringLiteral("the key %1 does not exist").arg(key);
        return false;
    }
    record(h, {Op::DeleteKey, key, {}, {}});
    return true;
}

QStringList Registry::subKeyNames(Hive h, const QString &key)
{
    QStringList out;
    if (RegNode *node = hive(h).root->find(key))
        for (const RegNode *child : node->children())
            out << child->name();
    return out;
}

std::optional<RegValue> Registry::value(Hive h, const QString &key, const QString &name)
{
    RegNode *node = hive(h).root->find(key);
    if (!node)
        return std::nullopt;
    const RegValue *v = node->value(name);
    if (!v)
        return std::nullopt;
    return *v;
}

bool Registry::setValue(Hive h, const QString &key, const QString &name, const RegValue &value)
{
    RegNode *node = hive(h).root->find(key);
    if (!node) {
        m_lastError = QStringLiteral("the key %1 does not exist").arg(key);
        return false;
    }
    // An equal value is not recorded, so it causes no save and no file write.
    if (const RegValue *old = node->value(name); old && *old == value)
        return true; // nothing to save
    record(h, {Op::SetValue, key, name, value});
    // Outside a batch the change was saved at once; report a failed save.
    return m_batchDepth > 0 || m_folder.isEmpty() || m_hives[static_cast<int>(h)]->pending.empty();
}

bool Registry::deleteValue(Hive h, const QString &key, const QString &name)
{
    RegNode *node = hive(h).root->find(key);
    if (!node || !node->value(name)) {
        m_lastError = QStringLiteral("the value %1 does not exist").arg(name);
        return false;
    }
    record(h, {Op::DeleteValue, key, name, {}});
    return true;
}

QStringList Registry::valueNames(Hive h, const QString &key)
{
    QStringList out;
    if (RegNode *node = hive(h).root->find(key))
        for (const auto &nv : node->values())
            out << nv.name;
    return out;
}

bool Registry::saveHive(Hive h)
{
    HiveState &state = *m_hives[static_cast<int>(h)];
    if (state.pending.empty())
        return true;
    // The lock is held across refresh and write, so no other process of ours can save between this
    // read and this write.
    FolderLock lock(m_folder);
    refresh(h); // picks up another process's save and replays ours on top
    // The queued Ops stay, so every later flush fails the same way while the damaged file remains.
    if (state.keepOff) {
        m_lastError = QStringLiteral("%1 is damaged and could not be kept aside").arg(hiveFile(h));
        return false;
    }
    QString error;
    const QString path = hiveFile(h);
    if (!writeFileAtomically(path, formatRegFile(*state.root, h), &error)) {
        m_lastError = error;
        return false;
    }
    // pending is cleared only after a successful write, so a failed save keeps its Ops for the
    // next try. The new stamp marks our own file as seen, so it is not read again.
    state.pending.clear();
    state.stamp = stampOf(path);
    return true;
}

bool Registry::flush()
{
    if (m_folder.isEmpty())
        return true;
    bool ok = true;
    for (Hive h : kHives)
        ok = saveHive(h) && ok;
    return ok;
}

QStringList Registry::takeNotices()
{
    // Loading happens lazily; make sure every hive was looked at before answering.
    for (Hive h : kHives)
        hive(h);
    QStringList out;
    // The swap empties m_notices, so each notice is returned once.
    out.swap(m_notices);
    return out;
}

Registry::Batch::Batch(Registry &registry) : m_registry(&registry)
{
    // Batches nest; only the outermost commit saves.
    ++m_registry->m_batchDepth;
}

Registry::Batch::~Batch()
{
    commit();
}

bool Registry::Batch::commit()
{
    // A second commit, or the destructor after commit, does nothing and returns true.
    if (!m_registry)
        return true;
    Registry *r = m_registry;
    m_registry = nullptr;
    // An inner batch returns true without saving; the outermost returns flush's result.
    if (--r->m_batchDepth > 0)
        return true;
    return r->flush();
}

// Gives a key only when it exists, or when create is set and createKey succeeds.
std::optional<RegKey> RegKey::open(Registry &registry, Hive hive, const QString &path, bool create)
{
    if (registry.keyExists(hive, path))
        return RegKey(registry, hive, path);
    if (!create || !registry.createKey(hive, path))
        return std::nullopt;
    return RegKey(registry, hive, path);
}

bool RegKey::hasValue(const QString &name) const
{
    return m_registry->value(m_hive, m_path, name).has_value();
}

std::optional<RegValue> RegKey::read(const QString &name) const
{
    return m_registry->value(m_hive, m_path, name);
}

std::optional<quint32> RegKey::readDword(const QString &name) const
{
    auto v = read(name);
    // A value of another type reads as absent: a string stored under the name gives nullopt here.
    if (!v || v->type != RegType::Dword)
        return std::nullopt;
    return v->number;
}

std::optional<QString> RegKey::readString(const QString &name) const
{
    auto v = read(name);
    if (!v || v->type != RegType::Sz)
        return std::nullopt;
    return v->text;
}

std::optional<QByteArray> RegKey::readBinary(const QString &name) const
{
    auto v = read(name);
    if (!v || v->type != RegType::Binary)
        return std::nullopt;
    return v->bytes;
}

bool RegKey::writeDword(const QString &name, quint32 value) const
{
    return m_registry->setValue(m_hive, m_path, name, RegValue::dword(value));
}

bool RegKey::writeString(const QString &name, const QString &value) const
{
    return m_registry->setValue(m_hive, m_path, name, RegValue::sz(value));
}

bool RegKey::writeBinary(const QString &name, const QByteArray &value) const
{
    return m_registry->setValue(m_hive, m_path, name, RegValue::binary(value));
}

bool RegKey::deleteValue(const QString &name) const
{
    return m_registry->deleteValue(m_hive, m_path, name);
}

QStringList RegKey::valueNames() const
{
    return m_registry->valueNames(m_hive, m_path);
}

QStringList RegKey::subKeyNames() const
{
    return m_registry->subKeyNames(m_hive, m_path);
}

} // namespace ov::platform

#pragma once

#include "RegistryTypes.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace ov::platform {

// The program's typed settings store: three hives of keys with REG_SZ, REG_DWORD and
// REG_BINARY values, each hive kept as a .reg text file in one folder.
//
// Every change outside a Batch is saved at once; inside a Batch all changes are saved
// together when the outermost Batch ends, so one logical operation is one file write.
// Saving re-reads a hive that another process changed meanwhile and applies this
// process's changes on top, under a lock, so the launcher's writes are not lost.
// A hive file that cannot be read is renamed aside (never deleted) and the hive starts
// empty; takeNotices() reports that once.
class Registry
{
public:
    // folder empty: memory only, nothing is read or written (for tests and tools).
    explicit Registry(const QString &folder);
    ~Registry();
    Registry(const Registry &) = delete;
    Registry &operator=(const Registry &) = delete;

    // $ORVISTO_REGISTRY_DIR, else $XDG_CONFIG_HOME/Velantic/registry.
    static QString defaultFolder();

    QString folder() const { return m_folder; }
    QString hiveFile(Hive hive) const;

    bool keyExists(Hive hive, const QString &key);
    bool createKey(Hive hive, const QString &key);
    bool deleteKey(Hive hive, const QString &key); // with all subkeys
    QStringList subKeyNames(Hive hive, const QString &key);

    std::optional<RegValue> value(Hive hive, const QString &key, const QString &name);
    // The key must exist (open it with create first); false otherwise.
    bool setValue(Hive hive, const QString &key, const QString &name, const RegValue &value);
    bool deleteValue(Hive hive, const QString &key, const QString &name);
    QStringList valueNames(Hive hive, const QString &key);

    // Saves what is pending. Returns false with lastError() when a hive could not be written;
    // its changes stay pending for the next save.
    bool flush();
    QString lastError() const { return m_lastError; }

    // The names under which damaged hive files were kept aside while loading; each once.
    QStringList takeNotices();

    class Batch
    {
    public:
        explicit Batch(Registry &registry);
        ~Batch();
        // Ends the batch early and reports whether its save succeeded.
        bool commit();

    private:
        Registry *m_registry;
    };

private:
    struct Op;
    struct HiveState;

    HiveState &hive(Hive h);
    void refresh(Hive h);
    void record(Hive h, Op op);
    bool changed();
    bool saveHive(Hive h);

    QString m_folder;
    std::array<std::unique_ptr<HiveState>, 3> m_hives;
    int m_batchDepth = 0;
    bool m_batchFailed = false;
    QString m_lastError;
    QStringList m_notices;
};

// A key of the store, as the callers open it: a registry, a hive and a path.
class RegKey
{
public:
    RegKey(Registry &registry, Hive hive, QString path)
        : m_registry(&registry), m_hive(hive), m_path(std::move(path))
    {
    }

    // Opens the key; with create, missing keys on the path are made. nullopt when the key
    // does not exist and create is false, or when it cannot be made.
    static std::optional<RegKey> open(Registry &registry, Hive hive, const QString &path, bool create);

    const QString &path() const { return m_path; }
    Registry &registry() const { return *m_registry; }
    Hive hive() const { return m_hive; }

    bool hasValue(const QString &name) const;
    std::optional<quint32> readDword(const QString &name) const; // nullopt: missing or not a DWORD
    std::optional<QString> readString(const QString &name) const;
    std::optional<QByteArray> readBinary(const QString &name) const;
    std::optional<RegValue> read(const QString &name) const;

    bool writeDword(const QString &name, quint32 value) const;
    bool writeString(const QString &name, const QString &value) const;
    bool writeBinary(const QString &name, const QByteArray &value) const;
    bool deleteValue(const QString &name) const;

    QStringList valueNames() const;
    QStringList subKeyNames() const;
    RegKey subKey(const QString &name) const { return RegKey(*m_registry, m_hive, m_path + QLatin1Char('\\') + name); }

private:
    Registry *m_registry;
    Hive m_hive;
    QString m_path;
};

} // namespace ov::platform

#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace ov::platform {

enum class Hive { CurrentUser, LocalMachine, ClassesRoot };

// "HKEY_CURRENT_USER" ...; also the file name of the hive without ".reg".
QString hiveName(Hive hive);

// Keys nest at most this deep below a hive (the Windows registry's own bound); a hive file
// with deeper keys is damaged, and deeper keys cannot be made.
inline constexpr int kMaxKeyDepth = 512;

enum class RegType { Sz, Dword, Binary };

struct RegValue
{
    RegType type = RegType::Sz;
    QString text;       // REG_SZ
    quint32 number = 0; // REG_DWORD
    QByteArray bytes;   // REG_BINARY

    static RegValue sz(const QString &text);
    static RegValue dword(quint32 number);
    static RegValue binary(const QByteArray &bytes);
    bool operator==(const RegValue &other) const;
};

// One key of a hive: named values in the order they were created and subkeys sorted by
// name. Names of keys and values compare without regard to case; the spelling of the first
// writer is kept.
class RegNode
{
public:
    struct NamedValue
    {
        QString name;
        RegValue value;
    };

    explicit RegNode(QString name = {}) : m_name(std::move(name)) {}
    ~RegNode();
    RegNode(RegNode &&) = default;
    RegNode &operator=(RegNode &&) = default;

    const QString &name() const { return m_name; }

    RegNode *child(const QString &name) const;
    RegNode *addChild(const QString &name); // returns the existing child when there is one
    bool removeChild(const QString &name);
    std::vector<const RegNode *> children() const;

    const RegValue *value(const QString &name) const;
    void setValue(const QString &name, const RegValue &value);
    bool removeValue(const QString &name);
    const std::vector<NamedValue> &values() const { return m_values; }

    // Walks a backslash-separated path below this node; empty parts are skipped.
    RegNode *find(const QString &path);
    RegNode *findOrCreate(const QString &path);

private:
    QString m_name;
    std::vector<NamedValue> m_values;
    std::map<QString, std::unique_ptr<RegNode>> m_children; // by lower-case name
};

QStringList splitKeyPath(const QString &path);
// Number of keys on a path ("A\\B" is 2).
int keyPathDepth(const QString &path);

} // namespace ov::platform

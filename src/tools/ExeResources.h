#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

namespace ov::tools {

// Resource types the tools read, by their numbers in executables.
enum ResourceType : std::uint16_t {
    RtCursor = 1,
    RtBitmap = 2,
    RtIcon = 3,
    RtGroupCursor = 12,
    RtGroupIcon = 14,
    RtVersion = 16,
};

// A resource name: a number or a text.
struct ResourceName
{
    bool isText = false;
    std::uint32_t id = 0;
    QString text;

    QString display() const { return isText ? text : QString::number(id); }
    bool operator==(const ResourceName &o) const { return isText == o.isText && id == o.id && text == o.text; }
};

// One resource: its type and name, the language taken (the first stored), and where its
// bytes lie in the file (already checked against the file and its section).
struct ResourceEntry
{
    std::uint32_t type = 0;
    bool typeIsText = false;
    ResourceName name;
    std::uint32_t language = 0;
    std::int64_t offset = 0;
    std::int64_t size = 0;
};

// Reads the resource table of a 32- or 64-bit PE file or a 16-bit NE file. Every offset,
// size and count is checked against the bytes present; each directory is visited once, so a
// damaged or hostile file ends with a message, never a crash, a hang or an allocation beyond
// its size. Resources keep their stored order: per type, named entries first, then numbers.
class ExeResources
{
public:
    enum class Format { None, Pe32, Pe32Plus, Ne };

    // Maps a regular file once (files over 2 GiB are refused) and reads its table.
    bool open(const QString &path, QString *error);
    // Reads the table of bytes held by the caller, who keeps them alive.
    bool parse(const uchar *data, std::int64_t size, QString *error);
    void close();

    Format format() const { return m_format; }
    const QList<ResourceEntry> &entries() const { return m_entries; }
    QList<ResourceEntry> entriesOfType(std::uint32_t type) const;
    // The resource of a type with a numeric name (how a group names its images).
    const ResourceEntry *find(std::uint32_t type, std::uint32_t id) const;
    // The bytes of a resource (a view into the mapped file; valid until close()).
    QByteArray bytes(const ResourceEntry &entry) const;

    static QString formatName(Format format);

private:
    bool parsePe(std::int64_t peAt, QString *error);
    bool parseNe(std::int64_t neAt, QString *error);

    std::unique_ptr<QFile> m_file;
    QByteArray m_copy; // the file's bytes when mapping was refused
    const uchar *m_data = nullptr;
    std::int64_t m_size = 0;
    Format m_format = Format::None;
    QList<ResourceEntry> m_entries;
};

} // namespace ov::tools

/*
 * Finds the resources of a Windows executable and records where each one's bytes lie, without
 * copying them. open() gets the bytes by mapping the file or, when mapping is refused, by reading
 * it into m_copy. It then hands them to parse(), which checks the MZ header, follows the pointer
 * at 0x3c and dispatches on the PE or NE signature found there. parsePe and parseNe append
 * ResourceEntry records to m_entries in stored order, with each offset and size already
 * bounds-checked, so the lookups only filter the list and bytes() only slices the view. Everything
 * read stays valid until close(), or until the next open() or parse() resets the state.
 */
#include "tools/ExeResources.h"

#include "platform/RegularFile.h"

#include <QSet>

#include <algorithm>

namespace ov::tools {

namespace {

// Files the reader takes; executables are far smaller.
constexpr std::int64_t kMaxExeBytes = std::int64_t(1) << 31;

// Stores the message only when the caller asked for one, and returns false so that a check can end
// with return fail(...).
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// A little-endian reader over a span; u16() and u32() do no checks of their own, so each read must
// be preceded by a has() covering it.
struct View
{
    const uchar *data = nullptr;
    std::int64_t size = 0;

    // Compares the length with size minus offset instead of adding offset and length, so huge
    // values from the file cannot overflow; with size 100, offset 98 and length 4 it fails because
    // 4 > 2.
    bool has(std::int64_t offset, std::int64_t length) const
    {
        return offset >= 0 && length >= 0 && offset <= size && length <= size - offset;
    }
    std::uint16_t u16(std::int64_t o) const { return std::uint16_t(data[o] | (data[o + 1] << 8)); }
    std::uint32_t u32(std::int64_t o) const
    {
        return std::uint32_t(data[o]) | (std::uint32_t(data[o + 1]) << 8) | (std::uint32_t(data[o + 2]) << 16)
             | (std::uint32_t(data[o + 3]) << 24);
    }
};

// The four section-table fields the mapping needs, taken in parsePe from bytes 12, 8, 16 and 20 of
// each 40-byte entry.
struct Section
{
    std::uint32_t virtualAddress = 0;
    std::uint32_t virtualSize = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t rawOffset = 0;
};

// Maps an RVA to a file offset and the bytes readable from there inside its section and
// the file; false when no section holds it.
bool mapRva(const QList<Section> &sections, std::int64_t fileSize, std::uint32_t rva, std::int64_t *offset,
            std::int64_t *available)
{
    // Sections are tried in table order and the first that holds the RVA wins. Example:
    // virtualAddress 0x1000, rawSize 0x400, virtualSize 0x300, rawOffset 0x600 and rva 0x1100 give
    // length 0x300, offset 0x700 and available min(0x200, fileSize - 0x700).
    for (const Section &s : sections) {
        const std::int64_t start = s.virtualAddress;
        // The bytes on disk end at the raw size; a smaller virtual size cuts them shorter.
        std::int64_t length = s.rawSize;
        if (s.virtualSize != 0)
            length = std::min<std::int64_t>(length, s.virtualSize);
        if (rva < start || rva - start >= length)
            continue;
        const std::int64_t at = std::int64_t(s.rawOffset) + (rva - start);
        // A raw offset at or past the file's end fails at once; later sections are not tried.
        if (at >= fileSize)
            return false;
        *offset = at;
        *available = std::min<std::int64_t>(length - (rva - start), fileSize - at);
        return true;
    }
    return false;
}

} // namespace

QString ExeResources::formatName(Format format)
{
    switch (format) {
    case Format::Pe32:
        return QStringLiteral("PE32");
    case Format::Pe32Plus:
        return QStringLiteral("PE32+");
    case Format::Ne:
        return QStringLiteral("NE");
    case Format::None:
        break;
    }
    // Format::None and any other value give an empty string.
    return {};
}

bool ExeResources::open(const QString &path, QString *error)
{
    // Closing first means a failed open leaves no entries or bytes from the previous file.
    close();
    auto file = std::make_unique<QFile>();
    qint64 size = 0;
    if (!platform::openRegularFile(path, kMaxExeBytes, file.get(), &size, error))
        return false;
    // An empty file is not mapped; data stays null and parse() then reports the missing MZ header.
    const uchar *data = size > 0 ? file->map(0, size) : nullptr;
    if (!data && size > 0) {
        // Some file systems refuse mapping: read the bytes instead.
        m_copy = file->readAll();
        // A short read fails here, because parse would otherwise be told of more bytes than were
        // read.
        if (m_copy.size() != size)
            return fail(error, QStringLiteral("%1: %2").arg(path, file->errorString()));
        data = reinterpret_cast<const uchar *>(m_copy.constData());
    }
    // The mapping lives only as long as the QFile, so the file is kept, even when parse fails,
    // until close().
    m_file = std::move(file);
    // The parse message is prefixed with the path, giving "path: reason".
    if (!parse(data, size, error)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, *error);
        return false;
    }
    return true;
}

void ExeResources::close()
{
    m_entries.clear();
    m_format = Format::None;
    m_data = nullptr;
    m_size = 0;
    m_copy.clear();
    m_file.reset();
}

// Only the caller's pointer is stored, so entries and bytes() refer to the caller's buffer for as
// long as it lives.
bool ExeResources::parse(const uchar *data, std::int64_t size, QString *error)
{
    m_entries.clear();
    m_format = Format::None;
    m_data = data;
    m_size = size;
    const View file{data, size};
    // 64 bytes cover the DOS header up to and including the 4-byte new-header offset at 0x3c.
    if (!file.has(0, 64) || data[0] != 'M' || data[1] != 'Z')
        return fail(error, QStringLiteral("not an executable file (no MZ header)"));
    const std::int64_t newAt = file.u32(0x3c);
    if (!file.has(newAt, 2))
        return fail(error, QStringLiteral("not a Windows executable (the new header lies past the end)"));
    // PE needs all four bytes 'P', 'E', 0, 0; NE needs only the two letters checked below.
    if (file.has(newAt, 4) && data[newAt] == 'P' && data[newAt + 1] == 'E' && data[newAt + 2] == 0 && data[newAt + 3] == 0)
        return parsePe(newAt, error);
    if (data[newAt] == 'N' && data[newAt + 1] == 'E')
        return parseNe(newAt, error);
    return fail(error, QStringLiteral("not a Windows executable (neither PE nor NE)"));
}

bool ExeResources::parsePe(std::int64_t peAt, QString *error)
{
    const View file{m_data, m_size};
    // The COFF file header follows the 4-byte signature; its section count is at +2 and the
    // optional header's size at +16.
    const std::int64_t coffAt = peAt + 4;
    if (!file.has(coffAt, 20))
        return fail(error, QStringLiteral("damaged executable: the file header is cut off"));
    const int sectionCount = file.u16(coffAt + 2);
    const std::int64_t optionalSize = file.u16(coffAt + 16);
    const std::int64_t optAt = coffAt + 20;
    // At least the 2-byte magic must be present, and the whole declared optional header must lie
    // inside the file.
    if (optionalSize < 2 || !file.has(optAt, optionalSize))
        return fail(error, QStringLiteral("damaged executable: the optional header is cut off"));
    const std::uint16_t magic = file.u16(optAt);
    std::int64_t countAt = 0;
    // The two magics select layouts that differ in where the data-directory count sits: 92 or 108
    // bytes into the optional header.
    if (magic == 0x10b) {
        m_format = Format::Pe32;
        countAt = 92;
    } else if (magic == 0x20b) {
        m_format = Format::Pe32Plus;
        countAt = 108;
    } else {
        return fail(error, QStringLiteral("damaged executable: unknown optional header 0x%1").arg(magic, 0, 16));
    }
    // The directories follow the count at 8 bytes each (RVA, then size), so directory 2 starts 16
    // bytes after dirAt.
    const std::int64_t dirAt = countAt + 4;
    if (optionalSize < dirAt)
        return fail(error, QStringLiteral("damaged executable: the optional header is too short"));
    const std::uint32_t dirCount = file.u32(optAt + countAt);
    // The resource table is data directory 2; it must be both counted and present.
    if (dirCount < 3 || optionalSize < dirAt + 3 * 8)
        return true; // no resource directory: an executable without resources
    const std::uint32_t rsrcRva = file.u32(optAt + dirAt + 16);
    const std::uint32_t rsrcSize = file.u32(optAt + dirAt + 20);
    // An empty resource directory is treated like a missing one: success with no entries.
    if (rsrcRva == 0 || rsrcSize == 0)
        return true;

    // The section table starts after the optional header's declared size, not after a size fixed
    // by the magic.
    const std::int64_t sectionsAt = optAt + optionalSize;
    if (!file.has(sectionsAt, std::int64_t(sectionCount) * 40))
        return fail(error, QStringLiteral("damaged executable: the section table is cut off"));
    QList<Section> sections;
    sections.reserve(sectionCount);
    for (int i = 0; i < sectionCount; ++i) {
        const std::int64_t s = sectionsAt + std::int64_t(i) * 40;
        sections.append({file.u32(s + 12), file.u32(s + 8), file.u32(s + 16), file.u32(s + 20)});
    }
    std::int64_t rootAt = 0, available = 0;
    if (!mapRva(sections, m_size, rsrcRva, &rootAt, &available))
        return fail(error, QStringLiteral("damaged executable: no section holds the resource table"));
    // Every directory, entry and name lies inside the resource table's bytes.
    const View rsrc{m_data + rootAt, std::min<std::int64_t>(available, rsrcSize)};

    // This set is shared by every readDirectory call for the file, so any directory offset met a
    // second time fails, whether it is reached through a loop or because two entries point to it.
    QSet<std::int64_t> visited;
    auto readName = [&](std::uint32_t field, ResourceName *name) {
        // With the high bit clear, the field is a number in its low 16 bits; with it set, the low
        // 31 bits are a table offset to a 16-bit character count followed by that many UTF-16
        // units.
        if (!(field & 0x80000000u)) {
            name->isText = false;
            name->id = field & 0xffffu;
            return true;
        }
        const std::int64_t at = field & 0x7fffffffu;
        if (!rsrc.has(at, 2))
            return false;
        const std::int64_t chars = rsrc.u16(at);
        if (!rsrc.has(at + 2, chars * 2))
            return false;
        // The string is allocated only after its bytes were checked, so a count of up to 65535
        // cannot allocate beyond what the table holds.
        QString text(qsizetype(chars), Qt::Uninitialized);
        for (std::int64_t i = 0; i < chars; ++i)
            text[qsizetype(i)] = QChar(rsrc.u16(at + 2 + i * 2));
        name->isText = true;
        name->text = text;
        return true;
    };
    // A directory's entries: named first, then numbered, as stored. False when damaged.
    struct DirEntry
    {
        std::uint32_t name;
        std::uint32_t target;
    };
    auto readDirectory = [&](std::int64_t at, QList<DirEntry> *out, QString *why) {
        if (visited.contains(at)) {
            *why = QStringLiteral("a resource directory is reached twice (a cycle)");
            return false;
        }
        visited.insert(at);
        if (!rsrc.has(at, 16)) {
            *why = QStringLiteral("a resource directory lies past the end of the table");
            return false;
        }
        // The named and numbered counts sit at +12 and +14 of the 16-byte header; their sum is at
        // most 131070, so count * 8 cannot overflow.
        const std::int64_t count = std::int64_t(rsrc.u16(at + 12)) + rsrc.u16(at + 14);
        if (!rsrc.has(at + 16, count * 8)) {
            *why = QStringLiteral("a resource directory claims more entries than its bytes hold");
            return false;
        }
        // The list is cleared here, so names and languages can be reused across iterations without
        // clearing by the caller.
        out->clear();
        out->reserve(qsizetype(count));
        for (std::int64_t i = 0; i < count; ++i)
            out->append({rsrc.u32(at + 16 + i * 8), rsrc.u32(at + 16 + i * 8 + 4)});
        return true;
    };

    QString why;
    QList<DirEntry> types, names, languages;
    if (!readDirectory(0, &types, &why))
        return fail(error, QStringLiteral("damaged resource table: %1").arg(why));
    // Level one holds types, level two names and level three languages; every type entry must
    // point at a directory.
    for (const DirEntry &t : types) {
        if (!(t.target & 0x80000000u))
            return fail(error, QStringLiteral("damaged resource table: a type entry is not a directory"));
        ResourceName typeName;
        if (!readName(t.name, &typeName))
            return fail(error, QStringLiteral("damaged resource table: a type name lies past the end"));
        if (!readDirectory(t.target & 0x7fffffffu, &names, &why))
            return fail(error, QStringLiteral("damaged resource table: %1").arg(why));
        for (const DirEntry &n : names) {
            ResourceEntry entry;
            // A text type is stored as type 0 with typeIsText set, so entriesOfType and find skip
            // it.
            entry.type = typeName.isText ? 0 : typeName.id;
            entry.typeIsText = typeName.isText;
            if (!readName(n.name, &entry.name))
                return fail(error, QStringLiteral("damaged resource table: a resource name lies past the end"));
            // Without the high bit, the name entry points straight at a data entry, and the
            // resource keeps language 0.
            std::uint32_t dataAt = n.target;
            if (n.target & 0x80000000u) {
                if (!readDirectory(n.target & 0x7fffffffu, &languages, &why))
                    return fail(error, QStringLiteral("damaged resource table: %1").arg(why));
                // A name whose language directory is empty yields no entry and is not an error.
                if (languages.isEmpty())
                    continue;
                // The first language of each name is the one shown.
                if (languages.first().target & 0x80000000u)
                    return fail(error, QStringLiteral("damaged resource table: deeper than three levels"));
                entry.language = languages.first().name & 0xffffu;
                dataAt = languages.first().target;
            }
            // A data entry is 16 bytes, with the data's RVA at +0 and its size at +4; the RVA is
            // mapped through the sections like the table's own.
            if (!rsrc.has(dataAt, 16))
                return fail(error, QStringLiteral("damaged resource table: a data entry lies past the end"));
            const std::uint32_t rva = rsrc.u32(dataAt);
            const std::uint32_t size = rsrc.u32(dataAt + 4);
            std::int64_t offset = 0, readable = 0;
            // Requiring size <= readable rejects a resource whose bytes run past its section or
            // the file.
            if (!mapRva(sections, m_size, rva, &offset, &readable) || size > readable)
                return fail(error, QStringLiteral("damaged resource table: resource %1 of type %2 lies outside its section")
                                       .arg(entry.name.display(), typeName.display()));
            entry.offset = offset;
            entry.size = size;
            m_entries.append(entry);
        }
    }
    return true;
}

bool ExeResources::parseNe(std::int64_t neAt, QString *error)
{
    // The format is set before any check, so a damaged NE file still reports Ne after the failure.
    m_format = Format::Ne;
    const View file{m_data, m_size};
    if (!file.has(neAt, 0x40))
        return fail(error, QStringLiteral("damaged executable: the NE header is cut off"));
    // Both table offsets, at 0x24 and 0x26, are relative to the NE header.
    const std::int64_t tableAt = neAt + file.u16(neAt + 0x24);
    const std::int64_t residentAt = neAt + file.u16(neAt + 0x26);
    // A zero resource-table offset, or a resident-name table that does not start after it, means
    // no resources: success with an empty list.
    if (file.u16(neAt + 0x24) == 0 || residentAt <= tableAt)
        return true; // no resource table
    // The resource table ends where the resident-name table starts.
    if (!file.has(tableAt, residentAt - tableAt))
        return fail(error, QStringLiteral("damaged executable: the resource table lies past the end"));
    const View table{m_data + tableAt, residentAt - tableAt};
    if (!table.has(0, 2))
        return fail(error, QStringLiteral("damaged resource table: the alignment shift is missing"));
    // Offsets and lengths below are stored in units of 1 << shift; a shift above 15 is refused.
    const int shift = table.u16(0);
    if (shift > 15)
        return fail(error, QStringLiteral("damaged resource table: alignment shift %1 is beyond 15").arg(shift));
    auto readName = [&](std::uint16_t field, ResourceName *name) {
        // With bit 15 set, the field is a number in the low 15 bits; with it clear, it is an
        // offset into the table.
        if (field & 0x8000u) {
            name->isText = false;
            name->id = field & 0x7fffu;
            return true;
        }
        // Text names are Pascal strings at an offset from the table's start.
        if (!table.has(field, 1) || !table.has(field + 1, table.data[field]))
            return false;
        name->isText = true;
        name->text = QString::fromLatin1(reinterpret_cast<const char *>(table.data + field + 1), table.data[field]);
        return true;
    };
    std::int64_t at = 2;
    // The type list ends at a zero type id; each type has an 8-byte header followed by count
    // records of 12 bytes each.
    while (true) {
        if (!table.has(at, 2))
            return fail(error, QStringLiteral("damaged resource table: the type list has no end"));
        const std::uint16_t typeId = table.u16(at);
        if (typeId == 0)
            break;
        if (!table.has(at, 8))
            return fail(error, QStringLiteral("damaged resource table: a type entry is cut off"));
        const std::int64_t count = table.u16(at + 2);
        ResourceName typeName;
        if (!readName(typeId, &typeName))
            return fail(error, QStringLiteral("damaged resource table: a type name lies past the end"));
        at += 8;
        // count is at most 65535, so count * 12 stays small, and this check bounds every record
        // the loop reads.
        if (!table.has(at, count * 12))
            return fail(error, QStringLiteral("damaged resource table: a type claims more resources than its bytes hold"));
        for (std::int64_t i = 0; i < count; ++i, at += 12) {
            ResourceEntry entry;
            entry.type = typeName.isText ? 0 : typeName.id;
            entry.typeIsText = typeName.isText;
            if (!readName(table.u16(at + 6), &entry.name))
                return fail(error, QStringLiteral("damaged resource table: a resource name lies past the end"));
            // With shift 4, a stored offset of 0x20 is byte 0x200, and a stored length of 3 is 48
            // bytes.
            entry.offset = std::int64_t(table.u16(at)) << shift;
            entry.size = std::int64_t(table.u16(at + 2)) << shift;
            // The stored length is rounded up to the alignment: cut it at the file's end.
            if (!file.has(entry.offset, 1))
                return fail(error, QStringLiteral("damaged resource table: resource %1 lies past the end").arg(entry.name.display()));
            entry.size = std::min<std::int64_t>(entry.size, m_size - entry.offset);
            m_entries.append(entry);
        }
    }
    return true;
}

// Entries with a text type never match, whatever number they hold; the result keeps the order of
// m_entries.
QList<ResourceEntry> ExeResources::entriesOfType(std::uint32_t type) const
{
    QList<ResourceEntry> out;
    for (const ResourceEntry &e : m_entries)
        if (!e.typeIsText && e.type == type)
            out.append(e);
    return out;
}

// Returns the first match as a pointer into m_entries, so the pointer no longer holds after
// close(), open() or parse().
const ResourceEntry *ExeResources::find(std::uint32_t type, std::uint32_t id) const
{
    for (const ResourceEntry &e : m_entries)
        if (!e.typeIsText && e.type == type && !e.name.isText && e.name.id == id)
            return &e;
    return nullptr;
}

// fromRawData wraps the mapped or copied bytes without copying them, so the array must not be used
// after close(); an entry outside the current data yields an empty array.
QByteArray ExeResources::bytes(const ResourceEntry &entry) const
{
    if (!m_data || entry.offset < 0 || entry.size < 0 || entry.offset > m_size || entry.size > m_size - entry.offset)
        return {};
    return QByteArray::fromRawData(reinterpret_cast<const char *>(m_data + entry.offset), qsizetype(entry.size));
}

} // namespace ov::tools

/*
 * Reads the fixed version block of a program file and holds it for TFileInfo's properties.
 * readFileVersionBlock maps or reads the file and first looks for the ELF note that
 * findElfVersionNote finds. Otherwise it takes the first version resource ExeResources yields.
 * Either way the bytes go to parseVersionBlock, which checks key, alignment and signature before
 * copying eleven 32-bit fields. Bytes is the little-endian reader the parsing shares, checking
 * ranges with has() before reading them. TFileInfo::setFileName drives this chain, and
 * setVersionBlock turns the codes into names through the three lookup functions.
 */
#include "tools/FileInfo.h"

#include "platform/RegularFile.h"
#include "tools/ExeResources.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace ov::tools {

namespace {

constexpr std::uint32_t kFixedSignature = 0xFEEF04BDu;
constexpr std::int64_t kFixedBytes = 52;
constexpr char kVersionKey[] = "VS_VERSION_INFO";

struct Bytes
{
    const uchar *data;
    std::int64_t size;
    // Written as n <= size - o so no sum can overflow. has(size, 0) is true: an empty range at the
    // very end.
    bool has(std::int64_t o, std::int64_t n) const { return o >= 0 && n >= 0 && o <= size && n <= size - o; }
    // u16, u32 and u64 check nothing themselves; a has() call must cover the bytes first.
    std::uint16_t u16(std::int64_t o) const { return std::uint16_t(data[o] | (data[o + 1] << 8)); }
    std::uint32_t u32(std::int64_t o) const
    {
        return std::uint32_t(data[o]) | (std::uint32_t(data[o + 1]) << 8) | (std::uint32_t(data[o + 2]) << 16)
             | (std::uint32_t(data[o + 3]) << 24);
    }
    std::uint64_t u64(std::int64_t o) const { return std::uint64_t(u32(o)) | (std::uint64_t(u32(o + 4)) << 32); }
};

} // namespace

bool parseVersionBlock(const QByteArray &resource, bool wide, FixedVersionInfo *info)
{
    const Bytes r{reinterpret_cast<const uchar *>(resource.constData()), resource.size()};
    // The key starts after a 6-byte header when wide and a 4-byte one when not. Only the first two
    // words, length and value length, are used.
    const std::int64_t headerBytes = wide ? 6 : 4;
    if (!r.has(0, headerBytes))
        return false;
    const std::int64_t length = r.u16(0);
    const std::int64_t valueLength = r.u16(2);
    // Everything the block says lies inside its own length, which lies inside the resource.
    if (length > r.size)
        return false;
    // From here on, ranges are checked against the block's own length, so bytes after the block
    // are ignored.
    const Bytes block{r.data, length};
    // sizeof counts the terminating zero, so 16 characters are compared, and a key without its
    // zero fails.
    const std::int64_t keyChars = std::int64_t(sizeof kVersionKey); // with the terminating zero
    const std::int64_t charBytes = wide ? 2 : 1;
    if (!block.has(headerBytes, keyChars * charBytes))
        return false;
    for (std::int64_t i = 0; i < keyChars; ++i) {
        const std::int64_t at = headerBytes + i * charBytes;
        const unsigned c = wide ? block.u16(at) : block.data[at];
        if (c != static_cast<unsigned char>(kVersionKey[i]))
            return false;
    }
    // Rounds up to a multiple of 4. Wide: (6 + 32 + 3) & ~3 = 40. Narrow: (4 + 16 + 3) & ~3 = 20.
    const std::int64_t fixedAt = (headerBytes + keyChars * charBytes + 3) & ~std::int64_t(3);
    // The value length must cover the whole 52-byte fixed block, and that block must start with
    // the signature.
    if (valueLength < kFixedBytes || !block.has(fixedAt, kFixedBytes) || block.u32(fixedAt) != kFixedSignature)
        return false;
    const std::int64_t f = fixedAt;
    // Offset 4 of the fixed block is skipped; the copied fields follow in 4-byte steps from 8 to
    // 48.
    info->fileVersionMS = block.u32(f + 8);
    info->fileVersionLS = block.u32(f + 12);
    info->productVersionMS = block.u32(f + 16);
    info->productVersionLS = block.u32(f + 20);
    info->fileFlagsMask = block.u32(f + 24);
    info->fileFlags = block.u32(f + 28);
    info->fileOS = block.u32(f + 32);
    info->fileType = block.u32(f + 36);
    info->fileSubType = block.u32(f + 40);
    info->fileDateMS = block.u32(f + 44);
    info->fileDateLS = block.u32(f + 48);
    return true;
}

bool findElfVersionNote(const uchar *data, std::int64_t size, QByteArray *block)
{
    const Bytes f{data, size};
    // Only little-endian ELF is accepted, because Bytes reads everything little-endian. Byte 4
    // then picks the 32- or 64-bit layout.
    if (!f.has(0, 16) || std::memcmp(data, "\x7f" "ELF", 4) != 0 || data[5] != 1 /* little-endian */)
        return false;
    const bool is64 = data[4] == 2;
    if (!is64 && data[4] != 1)
        return false;
    const std::int64_t headerBytes = is64 ? 64 : 52;
    if (!f.has(0, headerBytes))
        return false;
    const std::uint64_t sectionsAt = is64 ? f.u64(0x28) : f.u32(0x20);
    const std::int64_t entryBytes = is64 ? f.u16(0x3a) : f.u16(0x2e);
    const std::int64_t count = is64 ? f.u16(0x3c) : f.u16(0x30);
    // Both factors are 16-bit, so count * entryBytes cannot overflow. The minimum entry size keeps
    // each field read below inside its own entry.
    if (entryBytes < (is64 ? 64 : 40) || sectionsAt > std::uint64_t(size) || !f.has(std::int64_t(sectionsAt), count * entryBytes))
        return false;
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t s = std::int64_t(sectionsAt) + i * entryBytes;
        if (f.u32(s + 4) != 7 /* SHT_NOTE */)
            continue;
        const std::uint64_t at = is64 ? f.u64(s + 0x18) : f.u32(s + 0x10);
        const std::uint64_t length = is64 ? f.u64(s + 0x20) : f.u32(s + 0x14);
        // A note section lying outside the file is skipped, and the search goes on with the next
        // section.
        if (at > std::uint64_t(size) || length > std::uint64_t(size) - at)
            continue;
        const Bytes notes{data + at, std::int64_t(length)};
        std::int64_t n = 0;
        // Each note has a 12-byte header (name size, description size, type), then the name and
        // the description, each padded to 4 bytes. A note that does not fit ends this section.
        while (notes.has(n, 12)) {
            const std::int64_t nameBytes = notes.u32(n), descBytes = notes.u32(n + 4);
            const std::uint32_t type = notes.u32(n + 8);
            const std::int64_t nameAt = n + 12;
            const std::int64_t descAt = nameAt + ((nameBytes + 3) & ~std::int64_t(3));
            if (!notes.has(nameAt, nameBytes) || !notes.has(descAt, descBytes))
                break;
            // The name size 9 counts the terminating zero, and memcmp compares that zero too.
            if (type == 1 && nameBytes == 9 && std::memcmp(notes.data + nameAt, "Velantic", 9) == 0) {
                *block = QByteArray(reinterpret_cast<const char *>(notes.data + descAt), qsizetype(descBytes));
                return true;
            }
            // Example: name 9 and description 52 at n = 0 give descAt = 12 + 12 = 24 and next n =
            // 24 + 52 = 76.
            n = descAt + ((descBytes + 3) & ~std::int64_t(3));
        }
    }
    return false;
}

bool readFileVersionBlock(const QString &path, FixedVersionInfo *info)
{
    QFile file;
    qint64 size = 0;
    QString error;
    // Files under 4 bytes are rejected before any mapping.
    if (!platform::openRegularFile(path, std::int64_t(1) << 31, &file, &size, &error) || size < 4)
        return false;
    const uchar *data = file.map(0, size);
    QByteArray copy;
    // When mapping fails, the whole file is read into copy instead. data then points into either
    // the mapping or copy, so file and copy must stay alive while data is used.
    if (!data) {
        copy = file.readAll();
        if (copy.size() != size)
            return false;
        data = reinterpret_cast<const uchar *>(copy.constData());
    }
    QByteArray block;
    // An ELF note is always parsed as wide.
    if (findElfVersionNote(data, size, &block))
        return parseVersionBlock(block, true, info);
    ExeResources resources;
    if (!resources.parse(data, size, &error))
        return false;
    const QList<ResourceEntry> versions = resources.entriesOfType(RtVersion);
    if (versions.isEmpty())
        return false;
    // Only the first version resource is used. NE resources are parsed with 8-bit keys, all others
    // as wide.
    return parseVersionBlock(resources.bytes(versions.first()), resources.format() != ExeResources::Format::Ne, info);
}

QString versionFileTypeName(std::uint32_t type)
{
    switch (type) {
    case 0: return QStringLiteral("VFT_UNKNOWN");
    case 1: return QStringLiteral("VFT_APP");
    case 2: return QStringLiteral("VFT_DLL");
    case 3: return QStringLiteral("VFT_DRV");
    case 4: return QStringLiteral("VFT_FONT");
    case 5: return QStringLiteral("VFT_VXD");
    case 7: return QStringLiteral("VFT_STATIC_LIB");
    default: return {};
    }
}

QString versionFileSubTypeName(std::uint32_t type, std::uint32_t subType)
{
    if (type == 3) {
        static const char *const drivers[] = {"VFT2_UNKNOWN", "VFT2_DRV_PRINTER", "VFT2_DRV_KEYBOARD",
                                              "VFT2_DRV_LANGUAGE", "VFT2_DRV_DISPLAY", "VFT2_DRV_MOUSE",
                                              "VFT2_DRV_NETWORK", "VFT2_DRV_SYSTEM", "VFT2_DRV_INSTALLABLE",
                                              "VFT2_DRV_SOUND", "VFT2_DRV_COMM"};
        // The table covers sub-types 0 to 10; any higher value gives an empty name.
        if (subType < std::size(drivers))
            return QString::fromLatin1(drivers[subType]);
    } else if (type == 4) {
        switch (subType) {
        case 1: return QStringLiteral("VFT2_FONT_RASTER");
        case 2: return QStringLiteral("VFT2_FONT_VECTOR");
        case 3: return QStringLiteral("VFT2_FONT_TRUETYPE");
        default: break;
        }
    }
    return {};
}

QString versionFileOSName(std::uint32_t os)
{
    switch (os) {
    case 0x00000: return QStringLiteral("VOS_UNKNOWN");
    case 0x00001: return QStringLiteral("VOS__WINDOWS16");
    case 0x00002: return QStringLiteral("VOS__PM16");
    case 0x00003: return QStringLiteral("VOS__PM32");
    case 0x00004: return QStringLiteral("VOS__WINDOWS32");
    case 0x10000: return QStringLiteral("VOS_DOS");
    case 0x10001: return QStringLiteral("VOS_DOS_WINDOWS16");
    case 0x10004: return QStringLiteral("VOS_DOS_WINDOWS32");
    case 0x20000: return QStringLiteral("VOS_OS216");
    case 0x20002: return QStringLiteral("VOS_OS216_PM16");
    case 0x30000: return QStringLiteral("VOS_OS232");
    case 0x30003: return QStringLiteral("VOS_OS232_PM32");
    case 0x40000: return QStringLiteral("VOS_NT");
    case 0x40004: return QStringLiteral("VOS_NT_WINDOWS32");
    default: return {};
    }
}

TFileInfo::TFileInfo(QObject *owner)
    : QObject(owner)
{
}

void TFileInfo::setFileName(const QString &name)
{
    // The number block and validity are reset first, so an empty name, a missing file or an
    // unreadable block leaves IsVersionInfo false and all numbers zero. The three names are not
    // reset here.
    m_fileName = name;
    m_valid = false;
    m_info = {};
    if (name.isEmpty() || !QFileInfo::exists(name))
        return;
    FixedVersionInfo info;
    if (!readFileVersionBlock(name, &info))
        return;
    setVersionBlock(info);
}

void TFileInfo::setVersionBlock(const FixedVersionInfo &info)
{
    m_info = info;
    // A code without a name keeps the name of an earlier reading.
    if (const QString t = versionFileTypeName(info.fileType); !t.isEmpty())
        m_typeName = t;
    // Sub-type names are looked up only for driver and font types; any other type leaves the
    // previous sub-type name.
    if (info.fileType == 3 || info.fileType == 4)
        if (const QString s = versionFileSubTypeName(info.fileType, info.fileSubType); !s.isEmpty())
            m_subTypeName = s;
    if (const QString o = versionFileOSName(info.fileOS); !o.isEmpty())
        m_osName = o;
    m_valid = true;
}

QString TFileInfo::fileVersionText() const
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(MajorFileVersionMS())
        .arg(MinorFileVersionMS())
        .arg(MajorFileVersionLS())
        .arg(MinorFileVersionLS());
}

} // namespace ov::tools

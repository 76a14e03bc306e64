/*
 * Turns the icon, cursor and bitmap resources of an executable into standalone .ico, .cur and .bmp
 * files, renders them as pictures, and writes a whole kind as numbered files. readGroup first
 * parses icon and cursor groups into GroupImage entries. The builders then look up each named
 * image by its id, write a 6-byte header and one 16-byte directory entry per image, and append the
 * images in entry order, with offsets counted from the start of the file. A bitmap only gets a
 * 14-byte file header, worked out from its DIB header. extractAll runs buildItemFile for each item
 * and stages every result in one AtomicFileBatch, which is committed after the loop.
 */
#include "tools/ResourceFiles.h"

#include "formats/BmpCodec.h"
#include "formats/ByteIo.h"
#include "formats/Conversion.h"
#include "formats/Graphic.h"
#include "formats/IcoCodec.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace ov::tools {

using formats::ByteView;
using formats::put16;
using formats::put32;

namespace {

// Stores the message only when the caller passed a place for it, and always returns false, so
// callers can write return fail(...).
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Requires 24 bytes, not just the 8-byte signature, because imageOwnSize reads the width and
// height at bytes 16 to 23.
bool isPng(const QByteArray &bytes)
{
    return bytes.size() >= 24 && std::memcmp(bytes.constData(), "\x89PNG\r\n\x1a\n", 8) == 0;
}

// Size and depth an image states itself: a DIB header (height doubled for the mask) or PNG.
bool imageOwnSize(const QByteArray &bytes, int *width, int *height, int *bits)
{
    const ByteView v(bytes);
    if (isPng(bytes)) {
        // Reads a big-endian 32-bit value: a PNG holds its width at byte 16 and its height at byte
        // 20, both capped at 65535 here, and is always reported as 32 bits deep.
        auto be32 = [&](int o) {
            return (std::uint32_t(v.data[o]) << 24) | (std::uint32_t(v.data[o + 1]) << 16)
                 | (std::uint32_t(v.data[o + 2]) << 8) | v.data[o + 3];
        };
        *width = int(std::min<std::uint32_t>(be32(16), 65535));
        *height = int(std::min<std::uint32_t>(be32(20), 65535));
        *bits = 32;
        return true;
    }
    // A header size of 40 or more has the width at 4 and a height at 8 that counts the image and
    // its mask together, so it is halved; a negative height is made positive. Example: a stored
    // height of -64 gives 32.
    if (v.has(0, 16) && v.u32(0) >= 40) {
        *width = int(std::clamp<std::int32_t>(v.s32(4), 0, 65535));
        *height = int(std::clamp<std::int32_t>(v.s32(8) / 2, -65535, 65535));
        *height = std::abs(*height);
        *bits = v.u16(14);
        return true;
    }
    // A 12-byte core header stores 16-bit width, height and bit count at 4, 6 and 10; the height
    // is halved here as well.
    if (v.has(0, 12) && v.u32(0) == 12) {
        *width = v.u16(4);
        *height = v.u16(6) / 2;
        *bits = v.u16(10);
        return true;
    }
    // On false the outputs are left untouched, so buildCursorFile keeps the values the group gave.
    return false;
}

} // namespace

QString extractExtension(ExtractKind kind)
{
    switch (kind) {
    case ExtractKind::Icons:
        return QStringLiteral(".ico");
    case ExtractKind::Bitmaps:
        return QStringLiteral(".bmp");
    case ExtractKind::Cursors:
        return QStringLiteral(".cur");
    }
    return {};
}

bool readGroup(const QByteArray &group, bool cursor, QList<GroupImage> *images, QString *error)
{
    const ByteView v(group);
    images->clear();
    // The 6-byte group header holds a reserved word that must be 0, then a type word that is not
    // checked, then the entry count at offset 4.
    if (!v.has(0, 6) || v.u16(0) != 0)
        return fail(error, QStringLiteral("damaged group: the header is cut off"));
    const int count = v.u16(4);
    // Each entry is 14 bytes, and the product is taken in 64 bits. Example: a count of 3 needs
    // bytes 6 to 47.
    if (!v.has(6, std::int64_t(count) * 14))
        return fail(error, QStringLiteral("damaged group: %1 entries claimed, the bytes hold fewer").arg(count));
    images->reserve(count);
    for (int i = 0; i < count; ++i) {
        const std::int64_t e = 6 + std::int64_t(i) * 14;
        GroupImage g;
        // Cursor entries store 16-bit sizes with the mask counted into the height; a stored height
        // of 64 gives 32.
        if (cursor) {
            g.width = v.u16(e);
            g.height = v.u16(e + 2) / 2;
        } else {
            // Icon entries use one byte per side, and 0 stands for 256.
            g.width = v.data[e] ? v.data[e] : 256;
            g.height = v.data[e + 1] ? v.data[e + 1] : 256;
            g.colourCount = v.data[e + 2];
            g.reserved = v.data[e + 3];
        }
        // Both layouts share the tail: planes, bit count, byte length, and the id of the image
        // resource.
        g.planes = v.u16(e + 4);
        g.bits = v.u16(e + 6);
        g.bytes = v.u32(e + 8);
        g.id = v.u16(e + 12);
        images->append(g);
    }
    return true;
}

QList<ResourceEntry> extractItems(const ExeResources &resources, ExtractKind kind)
{
    switch (kind) {
    case ExtractKind::Icons:
        return resources.entriesOfType(RtGroupIcon);
    case ExtractKind::Bitmaps:
        return resources.entriesOfType(RtBitmap);
    case ExtractKind::Cursors:
        return resources.entriesOfType(RtGroupCursor);
    }
    return {};
}

bool buildIconFile(const ExeResources &resources, const ResourceEntry &group, QByteArray *out, QString *error)
{
    QList<GroupImage> images;
    if (!readGroup(resources.bytes(group), false, &images, error))
        return false;
    if (images.isEmpty())
        return fail(error, QStringLiteral("icon group %1 names no image").arg(group.name.display()));
    QList<QByteArray> data;
    // The total is summed in 64 bits from the header, 16 bytes per entry and every image, and it
    // is checked before reserving, so the 32-bit offsets written below cannot wrap.
    std::int64_t total = 6 + std::int64_t(images.size()) * 16;
    for (const GroupImage &g : images) {
        // A single missing id fails the whole file, whereas decodeItemPicture passes over a
        // missing image.
        const ResourceEntry *icon = resources.find(RtIcon, g.id);
        if (!icon)
            return fail(error, QStringLiteral("icon group %1 names image %2, which the file lacks").arg(group.name.display()).arg(g.id));
        data.append(resources.bytes(*icon));
        total += data.last().size();
    }
    if (total > 0x7fffffff)
        return fail(error, QStringLiteral("icon group %1 is too large").arg(group.name.display()));
    QByteArray file;
    file.reserve(qsizetype(total));
    // File header: reserved 0, type 1 for an icon file, then the entry count.
    put16(file, 0);
    put16(file, 1);
    put16(file, std::uint32_t(images.size()));
    // The first image starts right after the directory. Example: two entries put it at 6 + 2 * 16
    // = 38, and each later image sits at the previous offset plus that image's length.
    std::uint32_t offset = std::uint32_t(6 + images.size() * 16);
    for (int i = 0; i < images.size(); ++i) {
        const GroupImage &g = images[i];
        // A side of 256 or more is written as 0, the value readGroup turns back into 256.
        file.append(char(g.width >= 256 ? 0 : g.width));
        file.append(char(g.height >= 256 ? 0 : g.height));
        file.append(char(g.colourCount));
        file.append(char(g.reserved));
        put16(file, std::uint32_t(g.planes));
        put16(file, std::uint32_t(g.bits));
        // The image's own length: the group's count may be stale.
        put32(file, std::uint32_t(data[i].size()));
        put32(file, offset);
        offset += std::uint32_t(data[i].size());
    }
    // The images follow in the same order as the directory entries, so the running offsets match
    // them.
    for (const QByteArray &d : data)
        file.append(d);
    *out = file;
    return true;
}

bool buildCursorFile(const ExeResources &resources, const ResourceEntry &group, QByteArray *out, QString *error)
{
    QList<GroupImage> images;
    if (!readGroup(resources.bytes(group), true, &images, error))
        return false;
    if (images.isEmpty())
        return fail(error, QStringLiteral("cursor group %1 names no image").arg(group.name.display()));
    // A Part holds the image without its 4 leading hot-spot bytes, the hot spot, and the size and
    // depth that go into the directory.
    struct Part
    {
        QByteArray image;
        std::uint16_t hotX, hotY;
        int width, height, bits;
    };
    QList<Part> parts;
    for (const GroupImage &g : images) {
        const ResourceEntry *cursor = resources.find(RtCursor, g.id);
        if (!cursor)
            return fail(error, QStringLiteral("cursor group %1 names image %2, which the file lacks").arg(group.name.display()).arg(g.id));
        const QByteArray bytes = resources.bytes(*cursor);
        // A cursor resource is a 4-byte hot spot followed by the image; 16 bytes is the least that
        // can hold the hot spot and a 12-byte core header.
        if (bytes.size() < 4 + 12)
            return fail(error, QStringLiteral("cursor %1 is cut off").arg(g.id));
        const ByteView v(bytes);
        Part p{bytes.mid(4), v.u16(0), v.u16(2), g.width, g.height, g.bits};
        // The part starts with the group's width, height and bits, and imageOwnSize then
        // overwrites them from the image's own header; when it recognises neither layout, the
        // group's values stay.
        imageOwnSize(p.image, &p.width, &p.height, &p.bits);
        parts.append(p);
    }
    QByteArray file;
    put16(file, 0);
    // Type 2 marks a cursor file.
    put16(file, 2);
    put16(file, std::uint32_t(parts.size()));
    std::uint32_t offset = std::uint32_t(6 + parts.size() * 16);
    for (const Part &p : parts) {
        file.append(char(p.width >= 256 ? 0 : p.width));
        file.append(char(p.height >= 256 ? 0 : p.height));
        // The group's depth is not reliable for cursors: the image's own decides.
        file.append(char(p.bits > 0 && p.bits < 8 ? (1 << p.bits) : 0));
        file.append(char(0));
        // In a cursor directory the hot spot's x and y take the place that planes and bits have in
        // an icon directory.
        put16(file, p.hotX);
        put16(file, p.hotY);
        put32(file, std::uint32_t(p.image.size()));
        put32(file, offset);
        offset += std::uint32_t(p.image.size());
    }
    for (const Part &p : parts)
        file.append(p.image);
    *out = file;
    return true;
}

bool buildBitmapFile(const QByteArray &dib, QByteArray *out, QString *error)
{
    const ByteView v(dib);
    // 12 bytes is the smallest DIB header (the core form); anything shorter cannot be read.
    if (!v.has(0, 12))
        return fail(error, QStringLiteral("damaged bitmap: the header is cut off"));
    const std::uint32_t headerSize = v.u32(0);
    std::int64_t colours = 0, tableEntry = 4, masks = 0;
    // Core header: 16-bit bit count at 10 and 3-byte palette entries, with 1 << bits colours up to
    // 8 bits. Example: 8 bits gives 256 entries, or 768 bytes.
    if (headerSize == 12) {
        const int bits = v.u16(10);
        colours = bits <= 8 ? (std::int64_t(1) << bits) : 0;
        tableEntry = 3;
    } else if (headerSize >= 40 && v.has(0, 40)) {
        const int bits = v.u16(14);
        const std::uint32_t compression = v.u32(16);
        const std::uint32_t used = v.u32(32);
        colours = used ? used : (bits <= 8 ? (std::int64_t(1) << bits) : 0);
        // The masks follow a short header; later headers hold them.
        if (headerSize == 40 && compression == 3)
            masks = 12;
        else if (headerSize == 40 && compression == 6)
            masks = 16;
    } else {
        return fail(error, QStringLiteral("damaged bitmap: unknown header size %1").arg(headerSize));
    }
    // The pixels begin after the header, the masks and the palette. Example: a 40-byte header at 8
    // bits with used 0 gives 40 + 256 * 4 = 1064.
    const std::int64_t bitsAt = std::int64_t(headerSize) + masks + colours * tableEntry;
    if (bitsAt > v.size)
        return fail(error, QStringLiteral("damaged bitmap: the colour table runs past its end"));
    QByteArray file;
    file.reserve(dib.size() + 14);
    file.append("BM", 2);
    // The 14-byte file header is "BM", the whole file's size, two reserved 16-bit words written as
    // one zero, and the pixel offset from the start of the file, hence 14 + bitsAt.
    put32(file, std::uint32_t(14 + dib.size()));
    put32(file, 0);
    put32(file, std::uint32_t(14 + bitsAt));
    file.append(dib);
    *out = file;
    return true;
}

bool buildItemFile(const ExeResources &resources, ExtractKind kind, const ResourceEntry &item, QByteArray *out,
                   QString *error)
{
    switch (kind) {
    case ExtractKind::Icons:
        return buildIconFile(resources, item, out, error);
    case ExtractKind::Cursors:
        return buildCursorFile(resources, item, out, error);
    case ExtractKind::Bitmaps:
        // A bitmap needs only its own bytes; groups need the resources to find their images.
        return buildBitmapFile(resources.bytes(item), out, error);
    }
    return false;
}

bool decodeItemPicture(const ExeResources &resources, ExtractKind kind, const ResourceEntry &item, int size,
                       QImage *picture, QString *error)
{
    // A bitmap goes through the same file build as extraction and is decoded as a .bmp, returned
    // at its own size without scaling; the decoded pixel format is discarded.
    if (kind == ExtractKind::Bitmaps) {
        QByteArray file;
        if (!buildBitmapFile(resources.bytes(item), &file, error))
            return false;
        formats::PixelFormat format;
        return formats::decodeBmp(file, picture, &format, error);
    }
    const bool cursor = kind == ExtractKind::Cursors;
    QList<GroupImage> images;
    if (!readGroup(resources.bytes(item), cursor, &images, error))
        return false;
    QList<formats::IconEntrySize> sizes;
    QList<const ResourceEntry *> present;
    for (const GroupImage &g : images) {
        const ResourceEntry *e = resources.find(cursor ? RtCursor : RtIcon, g.id);
        if (!e)
            continue; // a missing image is passed over; the others may still show
        // sizes and present stay parallel, so the index bestIconEntry returns also picks the
        // resource.
        sizes.append({g.width, g.height, g.bits});
        present.append(e);
    }
    // A negative index counts as no usable entry and fails with the group's name.
    const int best = formats::bestIconEntry(sizes, size);
    if (best < 0)
        return fail(error, QStringLiteral("group %1 holds no image the file has").arg(item.name.display()));
    QByteArray bytes = resources.bytes(*present[best]);
    // Strips the 4-byte hot spot, as buildCursorFile does, so only the image itself is decoded.
    if (cursor)
        bytes = bytes.mid(4);
    QImage image;
    if (!formats::decodeIcoEntry(bytes, &image, error))
        return false;
    // Only an entry of another size is scaled, and KeepAspectRatio fits it inside the cell.
    // Example: 48 x 32 into 32 gives 32 x 21.
    if (image.width() != size || image.height() != size)
        image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    *picture = image;
    return true;
}

QByteArray iconPictureAsBmp(const QImage &picture, formats::PixelFormat format, bool monochrome)
{
    formats::Bitmap bitmap = formats::IconToBitmap(formats::IconImage(picture));
    // Monochrome overrides the chosen format with 1 bit per pixel.
    bitmap.setPixelFormat(monochrome ? formats::PixelFormat::Bit1 : format);
    return formats::encodeBmp(bitmap.image(), bitmap.pixelFormat());
}

QString batchFileName(const QString &folder, const QString &name, int k, ExtractKind kind)
{
    // Example: folder /tmp, name icon, k 3 and Icons give /tmp/icon3.ico.
    return QDir(folder).filePath(name + QString::number(k) + extractExtension(kind));
}

bool batchNameUsable(const QString &name)
{
    // A name of only spaces counts as empty; '/' is the one separator that is checked.
    return !name.trimmed().isEmpty() && !name.contains(QLatin1Char('/'));
}

BatchResult extractAll(const ExeResources &resources, ExtractKind kind, const QString &folder, const QString &name,
                       bool overwrite, const std::function<bool(int)> &progress)
{
    BatchResult result;
    const QList<ResourceEntry> items = extractItems(resources, kind);
    // Every file is added to this one batch, and the batch is committed together after the loop.
    platform::AtomicFileBatch batch;
    for (int k = 0; k < items.size(); ++k) {
        // A false return ends the loop, but items already added are still committed below.
        if (progress && !progress(k))
            break;
        const QString target = batchFileName(folder, name, k, kind);
        // The existence check comes before building, so a kept target costs no work and is listed
        // as existing, not as a failure.
        if (!overwrite && QFileInfo::exists(target)) {
            result.existing.append(target);
            continue;
        }
        QByteArray data;
        QString error;
        // A build error and a staging error are reported alike, as "target: message", and the loop
        // moves on.
        if (!buildItemFile(resources, kind, items[k], &data, &error) || !batch.add(target, data, &error)) {
            result.failures.append(QStringLiteral("%1: %2").arg(target, error));
            continue;
        }
    }
    // pending is read before commit because written is derived from it: the pending count less the
    // number of commit error lines. Example: 10 pending and 2 errors give 8 written.
    const int pending = batch.pending();
    QStringList commitErrors;
    batch.commit(&commitErrors);
    result.written = pending - int(commitErrors.size());
    result.failures += commitErrors;
    return result;
}

} // namespace ov::tools

#pragma once

#include "formats/PixelFormat.h"
#include "tools/ExeResources.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace ov::tools {

// What the extraction lists and writes: icon groups as .ico, bitmaps as .bmp, cursor groups
// as .cur.
enum class ExtractKind { Icons, Bitmaps, Cursors };

QString extractExtension(ExtractKind kind); // ".ico", ".bmp", ".cur"

// One image of an icon or cursor group as the group names it.
struct GroupImage
{
    int width = 0;  // 256 for a stored 0
    int height = 0;
    int colourCount = 0;
    int reserved = 0;
    int planes = 0;
    int bits = 0;
    std::uint32_t bytes = 0;
    std::uint16_t id = 0;
};

// Reads a group resource's directory (icons: 14-byte entries with byte sizes; cursors:
// 16-bit sizes with the height doubled). False when the directory is cut off.
bool readGroup(const QByteArray &group, bool cursor, QList<GroupImage> *images, QString *error);

// The items of a kind in stored order: groups for icons and cursors, the bitmaps themselves.
// Item k of icons is the shell's icon index k.
QList<ResourceEntry> extractItems(const ExeResources &resources, ExtractKind kind);

// The whole group as an icon file: its directory from the group's entries, the images byte
// for byte in entry order right after it. An image the group names but the file lacks fails.
bool buildIconFile(const ExeResources &resources, const ResourceEntry &group, QByteArray *out, QString *error);
// A cursor group as a .cur file: the hot spot from the 4 leading bytes of each image, the
// colour count from the image's own depth.
bool buildCursorFile(const ExeResources &resources, const ResourceEntry &group, QByteArray *out, QString *error);
// A bitmap resource with the file header put in front.
bool buildBitmapFile(const QByteArray &dib, QByteArray *out, QString *error);
bool buildItemFile(const ExeResources &resources, ExtractKind kind, const ResourceEntry &item, QByteArray *out,
                   QString *error);

// The picture of an item for a size x size cell: the group's entry best for that size,
// scaled to fit when no entry has it; a bitmap as it is. Transparent parts stay transparent.
bool decodeItemPicture(const ExeResources &resources, ExtractKind kind, const ResourceEntry &item, int size,
                       QImage *picture, QString *error);

// The 32 x 32 picture of an icon as a bitmap file: transparent parts on white, then the
// depth of the bitmap options.
QByteArray iconPictureAsBmp(const QImage &picture, formats::PixelFormat format, bool monochrome);

// Numbered files of a batch: folder/NAME + k + extension, k from 0.
QString batchFileName(const QString &folder, const QString &name, int k, ExtractKind kind);
// A batch name names a file in the target folder: not empty, no folder separator.
bool batchNameUsable(const QString &name);

struct BatchResult
{
    int written = 0;
    QStringList failures; // one line per item that could not be written
    QStringList existing; // targets that exist and were left alone (without overwrite)
};

// Writes every item of a kind as numbered files, all through one atomic batch: an item that
// fails is listed and the batch goes on. progress(k) runs before item k; returning false stops.
BatchResult extractAll(const ExeResources &resources, ExtractKind kind, const QString &folder, const QString &name,
                       bool overwrite, const std::function<bool(int)> &progress = {});

} // namespace ov::tools

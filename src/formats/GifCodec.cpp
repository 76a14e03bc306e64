/*
 * Reads the first frame of a GIF held in memory and writes a one-frame GIF89a, both through
 * giflib, using callbacks that move bytes between the library and a buffer passed as UserData.
 * Decoding walks the record stream up to the first image descriptor. On the way it remembers the
 * transparent index from the last graphic control extension, then copies that frame's rows onto an
 * Indexed8 canvas the size of the logical screen. Encoding first turns the picture into Indexed8
 * with at most 256 entries, by its exact colours, an adaptive palette or a fixed palette plus a
 * transparent entry. It then writes the screen descriptor, optional graphic control extension,
 * image descriptor and rows in that order.
 */
#include "GifCodec.h"

#include "ColourQuantizer.h"
#include "Limits.h"

#include <gif_lib.h>

#include <QHash>

#include <algorithm>
#include <cstring>
#include <vector>

namespace ov::formats {

namespace {

// Read cursor handed to giflib as UserData; pos never passes size because readFromMemory clamps
// every copy.
struct ReadState
{
    const uchar *data;
    std::size_t size;
    std::size_t pos;
};

// giflib's read callback copies up to length bytes from the cursor, fewer at the end of the
// buffer, and returns the count; a negative length counts as zero. With size 100, pos 95 and
// length 10 it copies 5 bytes and leaves pos at 100, so giflib sees a short read.
int readFromMemory(GifFileType *gif, GifByteType *out, int length)
{
    auto *state = static_cast<ReadState *>(gif->UserData);
    const std::size_t n = std::min<std::size_t>(std::size_t(std::max(length, 0)), state->size - state->pos);
    std::memcpy(out, state->data + state->pos, n);
    state->pos += n;
    return int(n);
}

// giflib's write callback appends every byte to the QByteArray in UserData and reports the whole
// length as written.
int writeToMemory(GifFileType *gif, const GifByteType *data, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), length);
    return length;
}

// Falls back to fixed text when giflib has no string for the code.
QString gifError(int code)
{
    const char *text = GifErrorString(code);
    return QString::fromLatin1(text ? text : "unknown GIF error");
}

// Stores the message only when the caller asked for one, and returns false so each failure fits in
// one return statement.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Closes the decoder on every way out.
struct DecoderGuard
{
    // Set right after DGifOpen succeeds; while it is null there is nothing to close.
    GifFileType *gif = nullptr;
    ~DecoderGuard()
    {
        if (gif) {
            int err = 0;
            DGifCloseFile(gif, &err);
        }
    }
};

} // namespace

// Maps a colour reduction choice to its fixed palette; None, and any value outside the enum, gives
// an empty list.
QList<QRgb> gifPalette(GifColours colours)
{
    switch (colours) {
    case GifColours::None: return {};
    case GifColours::System20: return systemPalette20();
    case GifColours::Halftone256: return halftonePalette();
    case GifColours::Grey4: return greyPalette4();
    case GifColours::Monochrome: return blackWhitePalette();
    case GifColours::Greyscale256: return greyscalePalette256();
    case GifColours::Netscape216: return netscapePalette216();
    }
    return {};
}

bool decodeGif(const QByteArray &data, QImage *image, bool *interlaced, QString *error)
{
    // Thirteen bytes is the six-byte signature plus the seven-byte logical screen descriptor, the
    // least a GIF holds before any record.
    if (data.size() < 13 || !(data.startsWith("GIF87a") || data.startsWith("GIF89a")))
        return fail(error, QStringLiteral("not a GIF file (the signature is missing)"));
    ReadState state{reinterpret_cast<const uchar *>(data.constData()), std::size_t(data.size()), 0};
    int err = 0;
    // From here on the guard owns the handle, so each early return below closes the decoder.
    DecoderGuard guard;
    guard.gif = DGifOpen(&state, readFromMemory, &err);
    if (!guard.gif)
        return fail(error, QStringLiteral("invalid GIF data: %1").arg(gifError(err)));
    GifFileType *gif = guard.gif;
    // -1 means no transparent index. Each graphic control extension before the image sets or
    // clears it, so the last one wins.
    int transparent = -1;
    // Skips extensions until the first image descriptor; reaching the trailer first means the file
    // has no picture.
    while (true) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return fail(error, QStringLiteral("invalid GIF data: %1").arg(gifError(gif->Error)));
        if (type == TERMINATE_RECORD_TYPE)
            return fail(error, QStringLiteral("the GIF file holds no picture"));
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType *ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR)
                return fail(error, QStringLiteral("invalid GIF data: %1").arg(gifError(gif->Error)));
            // In the data giflib returns, byte 0 is the block length, bit 0 of byte 1 is the
            // transparency flag and byte 4 is the transparent index, 0..255.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4)
                transparent = (ext[1] & 1) ? ext[4] : -1;
            // A bounded number of sub-blocks: the file size bounds them already.
            while (ext) {
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR)
                    return fail(error, QStringLiteral("invalid GIF data: %1").arg(gifError(gif->Error)));
            }
            // Every sub-block of the extension has been consumed above, which must happen before
            // the next record type can be read.
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            return fail(error, QStringLiteral("invalid GIF data: unknown block"));
        if (DGifGetImageDesc(gif) == GIF_ERROR)
            return fail(error, QStringLiteral("invalid GIF data: %1").arg(gifError(gif->Error)));
        break;
    }
    const GifImageDesc &desc = gif->Image;
    // The sides are widened to 64 bits so the area products below cannot overflow.
    const std::int64_t fw = desc.Width, fh = desc.Height;
    if (!sizeAllowed(fw, fh))
        return fail(error, sizeError(fw, fh));
    // LZW yields at most about 2730 pixels per byte; more than that is a lie of the header.
    if (fw * fh > std::int64_t(data.size()) * 2731 + 65536)
        return fail(error, QStringLiteral("invalid GIF data: the picture size %1 x %2 does not fit the file").arg(fw).arg(fh));
    // The logical screen, or the frame's extent when the screen is missing or absurd; a frame
    // placed far outside any believable screen is shown on its own.
    const std::int64_t pixelBudget = std::int64_t(data.size()) * 2731 + 65536;
    // Example: a 1000-byte file allows 2,796,536 pixels. A screen that is non-positive, refused by
    // sizeAllowed or over that budget is replaced by the frame's far corner. If that still fails,
    // the canvas is the frame alone at 0,0.
    std::int64_t sw = gif->SWidth, sh = gif->SHeight, left = desc.Left, top = desc.Top;
    if (sw <= 0 || sh <= 0 || !sizeAllowed(sw, sh) || sw * sh > pixelBudget) {
        sw = left + fw;
        sh = top + fh;
    }
    if (!sizeAllowed(sw, sh) || sw * sh > pixelBudget) {
        sw = fw;
        sh = fh;
        left = top = 0;
    }
    // The frame's local colour table wins over the global one, and with neither the picture shows
    // as greys. Padding with black to 256 entries makes every pixel byte and any transparent index
    // a valid index.
    const ColorMapObject *map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    QList<QRgb> table;
    if (map && map->Colors) {
        for (int i = 0; i < map->ColorCount && i < 256; ++i)
            table << qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
    } else {
        table = greyscalePalette256();
    }
    while (table.size() < 256)
        table << qRgb(0, 0, 0);
    // The transparent entry keeps its colour but gets alpha 0; that is how callers see
    // transparency.
    if (transparent >= 0)
        table[transparent] = qRgba(qRed(table[transparent]), qGreen(table[transparent]), qBlue(table[transparent]), 0);
    QImage out(int(sw), int(sh), QImage::Format_Indexed8);
    if (out.isNull())
        return fail(error, QStringLiteral("not enough memory for the picture"));
    out.setColorTable(table);
    // Canvas outside the frame shows the transparent index when there is one, else the global
    // background index when a global table exists, else index 0.
    const int fill = transparent >= 0 ? transparent : (gif->SColorMap && gif->SBackGroundColor < 256 ? gif->SBackGroundColor : 0);
    out.fill(uint(fill));
    // One frame row; readRow copies it to canvas row top + row starting at column left.
    std::vector<GifPixelType> line(static_cast<std::size_t>(fw));
    auto readRow = [&](int row) {
        if (DGifGetLine(gif, line.data(), int(fw)) == GIF_ERROR)
            return false;
        const std::int64_t y = top + row;
        // Rows and columns past the canvas are still read, which keeps the decoder in step, but
        // they are dropped.
        if (y < sh) {
            uchar *d = out.scanLine(int(y));
            for (std::int64_t x = 0; x < fw && left + x < sw; ++x)
                d[left + x] = line[std::size_t(x)];
        }
        return true;
    };
    if (desc.Interlace) {
        // Interlaced rows come in four passes: every eighth row from 0, every eighth from 4, every
        // fourth from 2, then every second from 1. A 10-row frame reads rows 0, 8, 4, 2, 6, 1, 3,
        // 5, 7, 9.
        static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int row = start[pass]; row < fh; row += step[pass])
                if (!readRow(row))
                    return fail(error, QStringLiteral("invalid GIF data: %1").arg(gifError(gif->Error)));
    } else {
        for (int row = 0; row < fh; ++row)
            if (!readRow(row))
                return fail(error, QStringLiteral("invalid GIF data: %1").arg(gifError(gif->Error)));
    }
    // *image is assigned only after every row is read, so a failure leaves it untouched.
    if (interlaced)
        *interlaced = desc.Interlace;
    *image = out;
    return true;
}

namespace {

// A picture of at most 256 distinct colours as Indexed8 with exactly those colours, or a
// null image when it has more. The fourth byte counts as opacity only in a picture with an
// alpha channel: screen and bitmap pixels leave it undefined.
QImage exactPalette(const QImage &source)
{
    // An Indexed8 picture with at most 256 entries is returned unchanged, table included, even
    // when entries repeat or go unused.
    if (source.format() == QImage::Format_Indexed8 && source.colorCount() <= 256)
        return source;
    const bool alpha = source.hasAlphaChannel();
    const QImage rgb = source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QHash<QRgb, int> index;
    QList<QRgb> table;
    QImage out(rgb.size(), QImage::Format_Indexed8);
    if (out.isNull())
        return {};
    // Caches the last colour's index so runs of one colour skip the hash lookup; lastIndex -1
    // forces the first lookup.
    QRgb lastColour = 0;
    int lastIndex = -1;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *s = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *d = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            // Every pixel under half opacity becomes colour 0 with alpha 0. All others get alpha
            // 255, so colours that differ only in the fourth byte share one entry.
            QRgb c = alpha && qAlpha(s[x]) < 128 ? 0u : (s[x] | 0xff000000u);
            if (lastIndex < 0 || c != lastColour) {
                auto it = index.constFind(c);
                if (it == index.constEnd()) {
                    // A 257th distinct colour means no exact palette exists; the null result sends
                    // encodeGif on to adaptiveIndexed.
                    if (table.size() == 256)
                        return {};
                    it = index.insert(c, int(table.size()));
                    table << c;
                }
                lastColour = c;
                lastIndex = *it;
            }
            d[x] = uchar(lastIndex);
        }
    }
    out.setColorTable(table);
    return out;
}

// A picture of more than 256 colours on a palette made for it; pixels that are transparent
// get an entry of their own.
QImage adaptiveIndexed(const QImage &source, Dithering dithering)
{
    // Scanning stops at the first pixel under half opacity.
    bool transparent = false;
    if (source.hasAlphaChannel()) {
        const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height() && !transparent; ++y) {
            const QRgb *s = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
            for (int x = 0; x < argb.width() && !transparent; ++x)
                transparent = qAlpha(s[x]) < 128;
        }
    }
    // One slot is held back for the transparent entry when it is needed, so the final table never
    // exceeds 256 entries.
    QList<QRgb> palette = adaptivePalette(source, transparent ? 255 : 256);
    if (palette.isEmpty())
        palette << qRgb(0, 0, 0);
    QImage out = mapToPaletteExactly(source, palette, dithering);
    if (out.isNull() || !transparent)
        return out;
    // The transparent entry is appended after the mapped colours. Each pixel under half opacity is
    // then overwritten with it, replacing whatever colour the mapping chose.
    const int clear = int(palette.size());
    palette << qRgba(0, 0, 0, 0);
    out.setColorTable(palette);
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *s = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        uchar *d = out.scanLine(y);
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(s[x]) < 128)
                d[x] = uchar(clear);
    }
    return out;
}

// Pixels below half opacity of a picture with an alpha channel; empty when there are none.
std::vector<bool> clearPixels(const QImage &source)
{
    if (!source.hasAlphaChannel())
        return {};
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    // One flag per pixel, row-major at index y * width + x. Returning empty when no pixel is clear
    // lets callers test empty() alone.
    std::vector<bool> clear(std::size_t(argb.width()) * std::size_t(argb.height()));
    bool any = false;
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *s = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(s[x]) < 128)
                clear[std::size_t(y) * std::size_t(argb.width()) + std::size_t(x)] = any = true;
    }
    return any ? clear : std::vector<bool>{};
}

// The colours of a picture with their opacity dropped: what the opaque pixels show.
QImage withoutAlpha(const QImage &source)
{
    // Works on non-premultiplied ARGB32, so the colour channels are the pixel's own values when
    // alpha is then set to 255.
    QImage rgb = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        QRgb *p = reinterpret_cast<QRgb *>(rgb.scanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            p[x] |= 0xff000000u;
    }
    return rgb.convertToFormat(QImage::Format_RGB32);
}

// Gives the pixels marked clear one transparent palette entry: a new one when the palette has
// room, else the entry the fewest opaque pixels use, whose pixels move to their nearest other
// entry.
void addTransparentIndex(QImage &indexed, const std::vector<bool> &clear)
{
    QList<QRgb> table = indexed.colorTable();
    const int w = indexed.width(), h = indexed.height();
    // With fewer than 256 entries the transparent entry is simply appended; a 216-colour palette
    // gets entry 216.
    int entry = int(table.size());
    if (entry < 256) {
        table << qRgba(255, 255, 255, 0);
    } else {
        // Counts uses by opaque pixels only, since clear pixels get overwritten anyway. The least
        // used entry, lowest index on ties, is given up.
        std::vector<std::int64_t> uses(256, 0);
        for (int y = 0; y < h; ++y) {
            const uchar *d = indexed.constScanLine(y);
            for (int x = 0; x < w; ++x)
                if (!clear[std::size_t(y) * std::size_t(w) + std::size_t(x)])
                    ++uses[d[x]];
        }
        entry = int(std::min_element(uses.begin(), uses.end()) - uses.begin());
        // Starts from some other index, then keeps the entry with the smallest squared RGB
        // distance to the one given up; the first found wins ties.
        int nearest = entry == 0 ? 1 : 0;
        auto distance = [&](int i) {
            const int dr = qRed(table[i]) - qRed(table[entry]), dg = qGreen(table[i]) - qGreen(table[entry]),
                      db = qBlue(table[i]) - qBlue(table[entry]);
            return dr * dr + dg * dg + db * db;
        };
        for (int i = 0; i < 256; ++i)
            if (i != entry && distance(i) < distance(nearest))
                nearest = i;
        // Remaps only when opaque pixels used the entry; clear pixels remapped here are
        // overwritten below.
        for (int y = 0; uses[std::size_t(entry)] > 0 && y < h; ++y) {
            uchar *d = indexed.scanLine(y);
            for (int x = 0; x < w; ++x)
                if (d[x] == entry)
                    d[x] = uchar(nearest);
        }
        table[entry] = qRgba(255, 255, 255, 0);
    }
    indexed.setColorTable(table);
    // Runs last, so every clear pixel ends on the transparent entry whichever branch chose it.
    for (int y = 0; y < h; ++y) {
        uchar *d = indexed.scanLine(y);
        for (int x = 0; x < w; ++x)
            if (clear[std::size_t(y) * std::size_t(w) + std::size_t(x)])
                d[x] = uchar(entry);
    }
}

} // namespace

bool encodeGif(const QImage &source, const GifEncodeOptions &options, QByteArray *outData, QString *error)
{
    if (source.isNull())
        return fail(error, QStringLiteral("the picture is empty"));
    // The GIF screen and image descriptors store sides as 16-bit values.
    if (source.width() > 65535 || source.height() > 65535)
        return fail(error, QStringLiteral("a GIF picture can be at most 65535 pixels wide and high"));
    QImage indexed;
    // None keeps exact colours when there are at most 256, else builds an adaptive palette.
    if (options.colours == GifColours::None) {
        indexed = exactPalette(source);
        if (indexed.isNull())
            indexed = adaptiveIndexed(source, options.dithering);
    } else {
        // A fixed palette holds no transparency: the pixels below half opacity get an entry of
        // their own, the others show their colour.
        const std::vector<bool> clear = clearPixels(source);
        // A picture without an alpha channel goes to quantizeToPalette unchanged. Otherwise alpha
        // is stripped first, so partly transparent pixels map by their colour.
        indexed = quantizeToPalette(clear.empty() && !source.hasAlphaChannel() ? source : withoutAlpha(source),
                                    gifPalette(options.colours), options.dithering);
        if (!indexed.isNull() && !clear.empty())
            addTransparentIndex(indexed, clear);
    }
    if (indexed.isNull())
        return fail(error, QStringLiteral("not enough memory for the picture"));
    const QList<QRgb> table = indexed.colorTable();
    // The colour map size is a power of two of at least 2, with unused slots filled black. For
    // example, 217 entries need 256, and a 1-entry table needs 2.
    int size = 2;
    while (size < table.size())
        size *= 2;
    ColorMapObject *map = GifMakeMapObject(size, nullptr);
    if (!map)
        return fail(error, QStringLiteral("not enough memory for the colour table"));
    // The first entry with alpha 0 becomes the transparent index; entries with partial alpha are
    // written as plain colours.
    int transparent = -1;
    for (int i = 0; i < size; ++i) {
        QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
        map->Colors[i] = GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
        if (i < table.size() && qAlpha(c) == 0 && transparent < 0)
            transparent = i;
    }
    QByteArray out;
    int err = 0;
    GifFileType *gif = EGifOpen(&out, writeToMemory, &err);
    if (!gif) {
        GifFreeMapObject(map);
        return fail(error, QStringLiteral("GIF encoding failed: %1").arg(gifError(err)));
    }
    // Requests a GIF89a header, which the graphic control extension requires.
    EGifSetGifVersion(gif, true);
    // The screen is the picture's size, with colour resolution 8, background index 0 and the
    // global table. The image descriptor passes no local map, so the frame uses that table.
    bool ok = EGifPutScreenDesc(gif, indexed.width(), indexed.height(), 8, 0, map) != GIF_ERROR;
    if (ok && transparent >= 0) {
        // Graphic control block: flags 1 sets the transparency flag, the delay is 0, and the last
        // byte is the transparent index.
        GifByteType gce[4] = {1, 0, 0, GifByteType(transparent)};
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce) != GIF_ERROR;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) != GIF_ERROR;
    // Each Indexed8 row is passed as-is as pixel indices; writing stops at the first failure.
    for (int y = 0; ok && y < indexed.height(); ++y)
        ok = EGifPutLine(gif, const_cast<GifPixelType *>(indexed.constScanLine(y)), indexed.width()) != GIF_ERROR;
    // The error is captured before EGifCloseFile, which releases the handle.
    const int lastError = gif->Error;
    GifFreeMapObject(map);
    // Closing writes the rest of the stream, so a close failure after successful writes still
    // fails the call; *outData is set only on full success.
    if (EGifCloseFile(gif, &err) == GIF_ERROR && ok) {
        ok = false;
        return fail(error, QStringLiteral("GIF encoding failed: %1").arg(gifError(err)));
    }
    if (!ok)
        return fail(error, QStringLiteral("GIF encoding failed: %1").arg(gifError(lastError)));
    *outData = out;
    return true;
}

} // namespace ov::formats

/*
 * Reads and writes Windows metafiles (WMF) and enhanced metafiles (EMF). The two writers wrap a
 * picture as one stretched-bitmap record inside a minimal file. inspectMetafile finds the picture
 * size from the EMF header frame, or from the WMF placeable box or window records. renderMetafile
 * makes a white RGB32 canvas of that size and builds a Player, which holds a QPainter plus the
 * drawing state, object table and save stack. playEmf or playWmf then walks the records in file
 * order and turns each known record into painter calls. Unknown records are skipped, too-short
 * ones are skipped, and the decoded bitmap pixels are checked against a budget after every record.
 */
#include "MetafileCodec.h"

#include "BmpCodec.h"
#include "ByteIo.h"
#include "Limits.h"
#include "WmfObjectSlots.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace ov::formats {

namespace {

// First 32-bit value of a placeable WMF. wmfLayout treats the 22-byte placeable header as present
// only when the file starts with this value.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::uint32_t kEmfSignature = 0x464D4520; // " EMF"
// Raster operation that both writers put in their bitmap records and that SetDIBitsToDevice
// playback passes on. bitmap() changes pixels only for the inverting code, so this one draws the
// bitmap as it is.
constexpr std::uint32_t kSrcCopy = 0x00CC0020;
// A played metafile is a raster picture of at most this many pixels.
constexpr std::int64_t kMaxPlayedPixels = 25'000'000;
// Bitmap records may decode at most this many pixels in total.
constexpr std::int64_t kMaxRecordPixels = 2 * kMaxPixels;

// Stores the message only when error is non-null and always returns false, so callers can write
// `return fail(...)`.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Palette pictures keep their indexed format. Every other format is written as a 24-bit DIB.
QByteArray metafileDib(const QImage &image)
{
    PixelFormat f = pixelFormatOf(image);
    if (!isPaletteFormat(f))
        f = PixelFormat::Bit24;
    return encodeDib(image, f);
}

// Returns the offset within a DIB made by encodeDib at which the pixel rows start: the 40-byte
// header, 4 bytes per palette entry for 8 bpp and below (4 << bpp), and 12 bytes of masks for
// compression 3. For example, 8 bpp gives 40 + 1024 = 1064 and uncompressed 24 bpp gives 40.
int dibHeaderAndPalette(const QByteArray &dib)
{
    // encodeDib writes a 40-byte header followed by masks or colours; the rows follow.
    const uchar *p = reinterpret_cast<const uchar *>(dib.constData());
    // The bit count is the little-endian 16-bit value at header offset 14, and the compression is
    // the 32-bit value at 16.
    const int bpp = le16(p + 14);
    const int compression = int(le32(p + 16));
    return 40 + (bpp <= 8 ? (4 << bpp) : 0) + (compression == 3 ? 12 : 0);
}

} // namespace

// Writes a placeable WMF: the 22-byte placeable header, the 18-byte standard header, SetWindowOrg
// and SetWindowExt records, one StretchDIB record holding the whole picture, and the end record.
// Empty pictures and sides over 32767 give an empty array, because every coordinate is a signed
// 16-bit word.
QByteArray encodeWmf(const QImage &image)
{
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0 || w > 32767 || h > 32767)
        return {};
    const QByteArray dib = metafileDib(image);
    QByteArray out;
    // Placeable header: key, handle, bounding box, units per inch, reserved, checksum.
    put32(out, kPlaceableKey);
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    put16(out, std::uint32_t(w));
    put16(out, std::uint32_t(h));
    put16(out, 96);
    put32(out, 0);
    // The checksum is the XOR of the ten 16-bit words written so far, which are the 20 bytes
    // before the checksum field.
    std::uint16_t checksum = 0;
    for (int i = 0; i < 10; ++i)
        checksum ^= le16(reinterpret_cast<const uchar *>(out.constData()) + 2 * i);
    put16(out, checksum);

    // Records where the standard header starts, so its size and largest-record fields can be
    // patched once all records are written.
    const qsizetype headerAt = out.size();
    put16(out, 1);      // memory metafile
    put16(out, 9);      // header size in words
    put16(out, 0x0300); // version
    put32(out, 0);      // size in words, filled in below
    put16(out, 0);      // objects
    put32(out, 0);      // largest record, below
    put16(out, 0);

    std::uint32_t largest = 0;
    // A WMF record is a 32-bit size in 16-bit words, then the function word, then the parameters.
    // The 3 counts the 6-byte prefix. For example, SetWindowOrg with 4 parameter bytes is 5 words.
    // The parameters must have even length because the size is in words.
    auto record = [&](std::uint16_t function, const QByteArray &params) {
        const std::uint32_t words = std::uint32_t(3 + params.size() / 2);
        largest = std::max(largest, words);
        put32(out, words);
        put16(out, function);
        out.append(params);
    };
    // WMF parameters are stored in reverse order, so y comes before x. Here the origin is 0, 0 and
    // the extent is the picture size.
    QByteArray p;
    put16(p, 0);
    put16(p, 0);
    record(0x020B, p); // SetWindowOrg(y, x)
    p.clear();
    put16(p, std::uint32_t(h));
    put16(p, std::uint32_t(w));
    record(0x020C, p); // SetWindowExt(y, x)
    // StretchDIB parameters are the raster operation, the colour usage, the source height, width,
    // y and x, then the destination height, width, y and x. The 0x0F43 playback case reads them in
    // exactly this order, and the DIB follows at byte 28 of the record.
    p.clear();
    put32(p, kSrcCopy);
    put16(p, 0); // DIB_RGB_COLORS
    put16(p, std::uint32_t(h));
    put16(p, std::uint32_t(w));
    put16(p, 0);
    put16(p, 0);
    put16(p, std::uint32_t(h));
    put16(p, std::uint32_t(w));
    put16(p, 0);
    put16(p, 0);
    p.append(dib);
    // An odd-length DIB gets one padding byte; otherwise the word count in the record size would
    // drop its last byte.
    if (p.size() & 1)
        p.append('\0');
    record(0x0F43, p); // StretchDIB
    record(0x0000, {}); // end of file
    // The standard header's size counts words from the standard header on, not including the
    // placeable header. It sits at offset 6 of that header, and the largest record at offset 12.
    set32(out, headerAt + 6, std::uint32_t((out.size() - headerAt) / 2));
    set32(out, headerAt + 12, largest);
    return out;
}

// Writes an EMF with a 108-byte header plus description, one StretchDIBits record and the end
// record. The bounds are inclusive pixels (0 to w-1). The frame is in 0.01 mm at 96 dpi. For
// example, w = 96 gives lround(2540) - 1 = 2539, and emfFrame turns that back into 2539 × 96/2540
// = 95.96, which rounds to 96.
QByteArray encodeEmf(const QImage &image, const QString &pictureName)
{
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0)
        return {};
    // Reference device: a 96 dpi screen of 1920 x 1440 pixels, 508 x 381 mm. Readers turn the
    // frame into pixels by this device's pixels per millimetre, so both sides must be exactly
    // 96 dpi (a 1080-pixel height would be 286 mm rounded, 95.9 dpi, and tall pictures would
    // come back a row short).
    const int devW = 1920, devH = 1440, mmW = 508, mmH = 381;
    // The description is an empty application name and the picture name, each ending in a NUL,
    // with a final extra NUL, stored as UTF-16. Its length in characters goes into the header. It
    // is padded to a multiple of 4, because playEmf rejects record sizes that are not.
    QString description = QString(QChar(0)) + pictureName + QChar(0) + QChar(0);
    QByteArray desc(reinterpret_cast<const char *>(description.utf16()), description.size() * 2);
    while (desc.size() % 4)
        desc.append('\0');
    const QByteArray dib = metafileDib(image);
    // The record points its bitmap header at the fixed part and its pixel rows bmiSize bytes
    // later, so the split must match encodeDib's layout.
    const int bmiSize = dibHeaderAndPalette(dib);

    QByteArray out;
    // 108 bytes reach through the micrometre device size at offsets 100 and 104. Because the
    // description starts exactly at 108, emfFrame accepts those exact sizes.
    const int headerSize = 108;
    put32(out, 1); // EMR_HEADER
    // The header record's size includes the description, so the next record starts right after it.
    put32(out, std::uint32_t(headerSize + desc.size()));
    put32(out, 0);
    put32(out, 0);
    put32(out, std::uint32_t(w - 1));
    put32(out, std::uint32_t(h - 1));
    put32(out, 0);
    put32(out, 0);
    put32(out, std::uint32_t(std::lround(w * 2540.0 / 96.0)) - 1);
    put32(out, std::uint32_t(std::lround(h * 2540.0 / 96.0)) - 1);
    put32(out, kEmfSignature);
    put32(out, 0x10000);
    put32(out, 0); // bytes, below
    // Three records: the header, StretchDIBits and the end record.
    put32(out, 3); // records
    put16(out, 1); // handles
    put16(out, 0);
    put32(out, std::uint32_t(description.size()));
    put32(out, headerSize);
    put32(out, 0); // palette entries
    put32(out, devW);
    put32(out, devH);
    put32(out, mmW);
    put32(out, mmH);
    put32(out, 0); // pixel format size
    put32(out, 0); // pixel format offset
    put32(out, 0); // OpenGL
    // Exact device size in micrometres (508000 × 381000), so readers need not use the rounded
    // millimetre fields.
    put32(out, mmW * 1000);
    put32(out, mmH * 1000);
    out.append(desc);

    // The fixed part of the StretchDIBits record is 80 bytes. The Q_ASSERT checks that the fields
    // written below add up to that.
    const qsizetype recordAt = out.size();
    const int fixed = 80;
    // Field order as the 81 playback case reads it: bounds, destination x and y, source x, y,
    // width and height, header offset and size, bits offset and size, usage, raster operation,
    // then destination width and height.
    put32(out, 81); // EMR_STRETCHDIBITS
    put32(out, std::uint32_t(fixed + dib.size()));
    put32(out, 0);
    put32(out, 0);
    put32(out, std::uint32_t(w - 1));
    put32(out, std::uint32_t(h - 1));
    put32(out, 0); // xDest
    put32(out, 0); // yDest
    put32(out, 0); // xSrc
    put32(out, 0); // ySrc
    put32(out, std::uint32_t(w));
    put32(out, std::uint32_t(h));
    put32(out, fixed);
    put32(out, std::uint32_t(bmiSize));
    put32(out, std::uint32_t(fixed + bmiSize));
    put32(out, std::uint32_t(dib.size() - bmiSize));
    put32(out, 0); // DIB_RGB_COLORS
    put32(out, kSrcCopy);
    put32(out, std::uint32_t(w));
    put32(out, std::uint32_t(h));
    Q_ASSERT(out.size() - recordAt == fixed);
    out.append(dib);
    // After padding the DIB to a multiple of 4, the record size is rewritten to include the pixels
    // and the padding.
    while (out.size() % 4)
        out.append('\0');
    set32(out, recordAt + 4, std::uint32_t(out.size() - recordAt));

    // The end record is 20 bytes: no palette entries, the offset 16 where a palette would start,
    // and its own size repeated in the last field.
    put32(out, 14); // EMR_EOF
    put32(out, 20);
    put32(out, 0);
    put32(out, 16);
    put32(out, 20);
    // The file's total byte count goes into the header field at offset 48.
    set32(out, 48, std::uint32_t(out.size()));
    return out;
}

namespace {

// The picture's top-left corner in device pixels, which renderMetafile moves to 0, 0, and its size
// in whole pixels.
struct EmfFrame
{
    double left = 0, top = 0; // device pixels
    int width = 0, height = 0;
};

// Turns the header frame, in 0.01 mm, into device pixels using the reference device's pixels per
// millimetre. When the frame is empty or inverted, the inclusive pixel bounds are used instead.
// When the device sizes are not positive, 96 dpi is assumed.
bool emfFrame(ByteView f, EmfFrame *frame, QString *error)
{
    // Needs 88 bytes so that every field up to the millimetre sizes at 80 and 84 exists.
    if (!f.has(0, 88) || f.u32(0) != 1 || f.u32(40) != kEmfSignature)
        return fail(error, QStringLiteral("not an enhanced metafile"));
    const double devW = f.s32(72), devH = f.s32(76);
    // The device size in micrometres (header extension 2) is exact; millimetres are rounded.
    // It is there when the header reaches past it and no description or pixel format lies
    // where it would be.
    const std::int64_t headerSize = f.u32(4);
    // The micrometre sizes are trusted only when the stated header size and the data both reach
    // 108 bytes, no description and no pixel format starts before byte 108, and both values are
    // positive.
    const bool micrometres = headerSize >= 108 && f.has(0, 108) && (f.u32(60) == 0 || f.u32(64) >= 108)
        && (f.u32(88) == 0 || f.u32(92) >= 108) && f.s32(100) > 0 && f.s32(104) > 0;
    const double mmW = micrometres ? f.s32(100) / 1000.0 : f.s32(80);
    const double mmH = micrometres ? f.s32(104) / 1000.0 : f.s32(84);
    const double fl = f.s32(24), ft = f.s32(28), fr = f.s32(32), fb = f.s32(36);
    // Pixels per 0.01 mm is the device pixels divided by millimetres × 100. For example, 1920 /
    // 50800 is about 0.0378, so a frame from 0 to 2539 gives 95.96 pixels.
    double pxPerUnitX = devW > 0 && mmW > 0 ? devW / (mmW * 100.0) : 96.0 / 2540.0;
    double pxPerUnitY = devH > 0 && mmH > 0 ? devH / (mmH * 100.0) : 96.0 / 2540.0;
    double w = (fr - fl) * pxPerUnitX, h = (fb - ft) * pxPerUnitY;
    // The bounds are inclusive pixel coordinates, so the size is the difference plus 1.
    if (!(w > 0 && h > 0)) {
        const double bl = f.s32(8), bt = f.s32(12), br = f.s32(16), bb = f.s32(20);
        frame->left = bl;
        frame->top = bt;
        w = br - bl + 1;
        h = bb - bt + 1;
    } else {
        frame->left = fl * pxPerUnitX;
        frame->top = ft * pxPerUnitY;
    }
    // Rejects sizes under half a pixel and sizes of a million pixels or more on either side.
    // Rounding then gives at least 1.
    if (!(w >= 0.5 && h >= 0.5 && w < 1e6 && h < 1e6))
        return fail(error, QStringLiteral("invalid metafile size"));
    frame->width = std::max(1, int(std::lround(w)));
    frame->height = std::max(1, int(std::lround(h)));
    return true;
}

// Where the WMF records start, and the placeable header's box and units per inch when the file has
// one.
struct WmfLayout
{
    std::int64_t recordsAt = 0; // after the 18-byte header
    bool placeable = false;
    QRect box;   // placeable bounding box in logical units
    int inch = 96;
};

// The 22-byte placeable header is optional. Its corners are signed 16-bit values, and the box is
// normalised, so left 100 and right 0 give x 0 and width 100. After it, the standard header must
// have type 1 or 2 and a header size of 9 words.
bool wmfLayout(ByteView f, WmfLayout *layout, QString *error)
{
    std::int64_t at = 0;
    if (f.has(0, 22) && f.u32(0) == kPlaceableKey) {
        layout->placeable = true;
        const int l = std::int16_t(f.u16(6)), t = std::int16_t(f.u16(8)), r = std::int16_t(f.u16(10)),
                  b = std::int16_t(f.u16(12));
        layout->box = QRect(QPoint(std::min(l, r), std::min(t, b)), QSize(std::abs(r - l), std::abs(b - t)));
        // A units-per-inch value of zero is taken as 1440.
        layout->inch = f.u16(14) ? f.u16(14) : 1440;
        at = 22;
    }
    if (!f.has(at, 18) || (f.u16(at) != 1 && f.u16(at) != 2) || f.u16(at + 2) != 9)
        return fail(error, QStringLiteral("not a Windows metafile"));
    layout->recordsAt = at + 18;
    return true;
}

// Size of a plain (not placeable) WMF: the window extent its records set.
bool wmfWindow(ByteView f, std::int64_t at, QRect *window)
{
    QPoint org;
    QSize ext;
    // Walks the records by their word sizes until the end record or a malformed record. A later
    // SetWindowOrg or SetWindowExt replaces an earlier one. The parameters are reversed, so y is
    // read at +6 and x at +8.
    while (f.has(at, 6)) {
        const std::int64_t size = std::int64_t(f.u32(at)) * 2;
        const int fn = f.u16(at + 4);
        if (size < 6 || !f.has(at, size) || fn == 0)
            break;
        if (fn == 0x020B && size >= 10)
            org = QPoint(std::int16_t(f.u16(at + 8)), std::int16_t(f.u16(at + 6)));
        if (fn == 0x020C && size >= 10)
            ext = QSize(std::int16_t(f.u16(at + 8)), std::int16_t(f.u16(at + 6)));
        at += size;
    }
    if (ext.isEmpty() && (ext.width() == 0 || ext.height() == 0))
        return false;
    *window = QRect(org, QSize(std::abs(ext.width()), std::abs(ext.height())));
    // Fails for an empty window, so the caller reports the size as unknown.
    return !window->isEmpty();
}

} // namespace

// A file is an EMF when its first record has type 1 and the signature at byte 40; otherwise it
// must parse as a WMF. A placeable box is scaled from its units per inch to 96 dpi, so 1440 units
// at 1440 per inch give 96 pixels. A plain WMF's window extent is taken as pixels.
bool inspectMetafile(const QByteArray &data, MetafileInfo *info, QString *error)
{
    ByteView f(data);
    if (f.has(0, 44) && f.u32(0) == 1 && f.u32(40) == kEmfSignature) {
        EmfFrame frame;
        if (!emfFrame(f, &frame, error))
            return false;
        info->enhanced = true;
        info->width = frame.width;
        info->height = frame.height;
        return true;
    }
    WmfLayout layout;
    if (!wmfLayout(f, &layout, error))
        return fail(error, QStringLiteral("not a Windows metafile or enhanced metafile"));
    info->enhanced = false;
    info->placeable = layout.placeable;
    if (layout.placeable) {
        info->width = int(std::lround(layout.box.width() * 96.0 / layout.inch));
        info->height = int(std::lround(layout.box.height() * 96.0 / layout.inch));
    } else {
        QRect window;
        if (!wmfWindow(f, layout.recordsAt, &window))
            return fail(error, QStringLiteral("the metafile does not tell its size"));
        info->width = window.width();
        info->height = window.height();
    }
    if (info->width <= 0 || info->height <= 0)
        return fail(error, QStringLiteral("invalid metafile size"));
    return true;
}

namespace {

// Coordinates from the file, kept where rectangle arithmetic cannot overflow.
int coord(std::int64_t v)
{
    // Limits file coordinates to ±2^24 (16,777,216), so the sum of two of them still fits in an
    // int when QRect computes edges.
    return int(std::clamp<std::int64_t>(v, -(1 << 24), 1 << 24));
}

QRect safeRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h)
{
    return QRect(coord(x), coord(y), coord(w), coord(h));
}

// Reads a COLORREF: the low byte is red, then green, then blue; the top byte is ignored.
QColor colorRef(std::uint32_t c)
{
    return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

// Drawing state that SaveDC/RestoreDC keep.
struct DcState
{
    // A pen width of 0 is a one-pixel cosmetic pen whatever the transform.
    QPen pen{Qt::black, 0};
    QBrush brush{Qt::white};
    QFont font;
    int fontEscapement = 0;
    QColor textColour = Qt::black;
    QColor bkColour = Qt::white;
    bool opaqueBk = true;
    int textAlign = 0;
    Qt::FillRule fillRule = Qt::OddEvenFill;
    int mapMode = 1; // MM_TEXT
    QPointF windowOrg, viewportOrg;
    QSizeF windowExt{1, 1}, viewportExt{1, 1};
    QTransform world;
    QPointF current;
};

struct GdiObject
{
    // None marks objects that only take up a table slot; select() leaves the state unchanged for
    // them.
    enum Kind { None, Pen, Brush, Font } kind = None;
    QPen pen;
    QBrush brush;
    QFont font;
    int escapement = 0;
};

// Holds the painter on the target image together with the drawing state that the record players
// read and change directly. The painter's transform is always rebuilt from world, then page, then
// device.
class Player
{
public:
    // Antialiasing is off and smooth scaling is on for stretched bitmaps. The painter starts on
    // the target here and ends when the Player is destroyed.
    Player(QImage *target, const QTransform &device) : m_painter(target), m_device(device)
    {
        m_painter.setRenderHint(QPainter::Antialiasing, false);
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        m_state.font.setFamily(QStringLiteral("DejaVu Sans"));
        m_state.font.setPixelSize(16);
        applyTransform();
    }

    // The running total of decoded bitmap pixels. The players check it after each record, so the
    // record that crosses the limit is still drawn before playback fails.
    bool budgetLeft() const { return m_pixelsDecoded <= kMaxRecordPixels; }

    DcState m_state;
    std::vector<DcState> m_saved;
    std::unordered_map<std::uint32_t, GdiObject> m_objects;
    QPainter m_painter;
    QTransform m_device;
    std::int64_t m_pixelsDecoded = 0;
    bool m_wmf = false;

    // Modes 2 to 6 are fixed units turned into 96-dpi pixels with y pointing up; for mode 2, 254
    // units of 0.1 mm make 96 pixels. Modes 7 and 8 scale by the viewport/window extent ratio, and
    // any other mode uses scale 1. A point first has the window origin taken away, is then scaled,
    // and then has the viewport origin added. For example, window origin 100, window extent 200
    // and viewport extent 400 map x = 150 to 100.
    QTransform pageTransform() const
    {
        const DcState &s = m_state;
        double sx = 1, sy = 1;
        switch (s.mapMode) {
        case 2: sx = 96.0 / 254.0; sy = -sx; break;   // 0.1 mm
        case 3: sx = 96.0 / 2540.0; sy = -sx; break;  // 0.01 mm
        case 4: sx = 96.0 / 100.0; sy = -sx; break;   // 0.01 inch
        case 5: sx = 96.0 / 1000.0; sy = -sx; break;  // 0.001 inch
        case 6: sx = 96.0 / 1440.0; sy = -sx; break;  // twips
        case 7:
        case 8:
            sx = s.windowExt.width() ? s.viewportExt.width() / s.windowExt.width() : 1;
            sy = s.windowExt.height() ? s.viewportExt.height() / s.windowExt.height() : 1;
            // For example, sx = 2 and sy = -3 become 2 and -2.
            if (s.mapMode == 7) { // isotropic: the smaller scale for both, signs kept
                double m = std::min(std::abs(sx), std::abs(sy));
                sx = sx < 0 ? -m : m;
                sy = sy < 0 ? -m : m;
            }
            break;
        default: break;
        }
        QTransform t;
        t.translate(s.viewportOrg.x(), s.viewportOrg.y());
        t.scale(sx, sy);
        t.translate(-s.windowOrg.x(), -s.windowOrg.y());
        return t;
    }

    void applyTransform()
    {
        // With row vectors, world is applied first and the device shift last. Each record that
        // changes mapping state must call this afterwards.
        m_painter.setTransform(m_state.world * pageTransform() * m_device);
    }

    void select(std::uint32_t index)
    {
        // The high bit marks stock objects. Indexes 0 to 5 are brushes from white to black plus
        // the null brush, and 6 to 8 are the white, black and null pens. Other stock indexes
        // change nothing.
        if (index & 0x80000000u) {
            switch (index & 0x7fffffffu) {
            case 0: m_state.brush = QBrush(Qt::white); break;
            case 1: m_state.brush = QBrush(QColor(192, 192, 192)); break;
            case 2: m_state.brush = QBrush(QColor(128, 128, 128)); break;
            case 3: m_state.brush = QBrush(QColor(64, 64, 64)); break;
            case 4: m_state.brush = QBrush(Qt::black); break;
            case 5: m_state.brush = Qt::NoBrush; break;
            case 6: m_state.pen = QPen(Qt::white, 0); break;
            case 7: m_state.pen = QPen(Qt::black, 0); break;
            case 8: m_state.pen = Qt::NoPen; break;
            default: break;
            }
            return;
        }
        auto it = m_objects.find(index);
        if (it == m_objects.end())
            return;
        const GdiObject &o = it->second;
        // The object is copied into the state, so deleting it later leaves the selection in place.
        // An unknown index also leaves the state unchanged.
        if (o.kind == GdiObject::Pen)
            m_state.pen = o.pen;
        else if (o.kind == GdiObject::Brush)
            m_state.brush = o.brush;
        else if (o.kind == GdiObject::Font) {
            m_state.font = o.font;
            m_state.fontEscapement = o.escapement;
        }
    }

    void shapeSetup(bool fill)
    {
        m_painter.setPen(m_state.pen);
        m_painter.setBrush(fill ? m_state.brush : QBrush(Qt::NoBrush));
        // Background mode and colour also apply to the gaps of patterned pens and brushes.
        m_painter.setBackgroundMode(m_state.opaqueBk ? Qt::OpaqueMode : Qt::TransparentMode);
        m_painter.setBackground(m_state.bkColour);
    }

    void save()
    {
        // Beyond 10000 saved states, further save records are ignored, which bounds memory. Each
        // state push is paired with a painter save, so the clip is saved too.
        if (m_saved.size() > 10000)
            return;
        m_saved.push_back(m_state);
        m_painter.save();
    }

    void restore(int relative)
    {
        // A negative value pops that many states. A positive value names an absolute level: with 3
        // saved and relative 2, n = 3 - 2 + 1 = 2 pops, leaving 1. A value of 0 pops everything.
        // The loop stops when the stack is empty, and the transform is rebuilt from the restored
        // state.
        int n = relative < 0 ? -relative : int(m_saved.size()) - relative + 1;
        for (int i = 0; i < n && !m_saved.empty(); ++i) {
            m_state = m_saved.back();
            m_saved.pop_back();
            m_painter.restore();
        }
        applyTransform();
    }

    void rect(const QRectF &r, int kind, QSizeF corner = {})
    {
        shapeSetup(true);
        // A rectangle's right and bottom edges are outside it, as in the system's drawing.
        QRectF box = r.normalized();
        // Kind 0 is a rectangle and kind 1 an ellipse. Otherwise it is a rounded rectangle whose
        // corner ellipse size is halved into radii.
        if (kind == 0)
            m_painter.drawRect(box);
        else if (kind == 1)
            m_painter.drawEllipse(box);
        else
            m_painter.drawRoundedRect(box, corner.width() / 2, corner.height() / 2);
    }

    void poly(const QPolygonF &points, bool closed, bool bezier = false)
    {
        shapeSetup(closed);
        // The first point starts the path, and each further group of three points makes one curve.
        // Six points give one curve and drop the last two. Open shapes get no brush.
        if (bezier && points.size() >= 4) {
            QPainterPath path(points[0]);
            for (qsizetype i = 1; i + 2 < points.size(); i += 3)
                path.cubicTo(points[i], points[i + 1], points[i + 2]);
            m_painter.drawPath(path);
        } else if (closed) {
            m_painter.drawPolygon(points, m_state.fillRule);
        } else {
            m_painter.drawPolyline(points);
        }
    }

    // All polygons go into one path, so the fill rule works across them and inner polygons can
    // form holes.
    void polyPolygon(const std::vector<QPolygonF> &polys)
    {
        shapeSetup(true);
        QPainterPath path;
        path.setFillRule(m_state.fillRule);
        for (const QPolygonF &p : polys) {
            path.addPolygon(p);
            path.closeSubpath();
        }
        m_painter.drawPath(path);
    }

    void text(QPointF at, const QString &str, const QRectF *opaqueRect)
    {
        if (str.isEmpty())
            return;
        if (opaqueRect)
            m_painter.fillRect(*opaqueRect, m_state.bkColour);
        m_painter.save();
        m_painter.setFont(m_state.font);
        m_painter.setPen(m_state.textColour);
        QFontMetricsF fm(m_state.font);
        double dx = 0, dy = 0;
        const double width = fm.horizontalAdvance(str);
        // Text-align bits 2 and 4 together centre the text (width 40 gives dx = -20), and bit 2
        // alone right-aligns it. Bits 8 and 16 together mean the baseline, bit 8 alone the bottom,
        // and otherwise the reference point is the top.
        if ((m_state.textAlign & 6) == 6)
            dx = -width / 2;
        else if (m_state.textAlign & 2)
            dx = -width;
        if ((m_state.textAlign & 24) == 24)
            dy = 0; // baseline
        else if (m_state.textAlign & 8)
            dy = -fm.descent();
        else
            dy = fm.ascent();
        m_painter.translate(at);
        // Escapement is in tenths of a degree counter-clockwise, while Qt rotates clockwise on a
        // y-down device, so 900 becomes -90.
        if (m_state.fontEscapement)
            m_painter.rotate(-m_state.fontEscapement / 10.0);
        // Without an explicit opaque rectangle, opaque background mode fills the text's own box
        // before drawing.
        if (m_state.opaqueBk && !opaqueRect)
            m_painter.fillRect(QRectF(dx, dy - fm.ascent(), width, fm.height()), m_state.bkColour);
        m_painter.drawText(QPointF(dx, dy), str);
        m_painter.restore();
    }

    // Joins the bitmap header and the bits into one buffer for decodeDib. Pixels count toward the
    // budget as soon as they are decoded. An empty source rectangle means the whole bitmap, and
    // drawImage scales the source onto the destination.
    void bitmap(ByteView bmi, ByteView bits, const QRectF &dest, QRect src, std::uint32_t rop)
    {
        if (bmi.size < 12)
            return;
        QByteArray dib(reinterpret_cast<const char *>(bmi.data), qsizetype(bmi.size));
        dib.append(reinterpret_cast<const char *>(bits.data), qsizetype(bits.size));
        DibDecodeOptions options;
        // Records that carry one packed bitmap pass no separate bits.
        options.bitsOffset = bits.size > 0 ? bmi.size : -1;
        DibDecoded decoded;
        QString ignored;
        if (!decodeDib(ByteView(dib), options, &decoded, &ignored))
            return; // an unreadable bitmap record draws nothing, like the system's player
        m_pixelsDecoded += std::int64_t(decoded.image.width()) * decoded.image.height();
        if (src.isEmpty())
            src = decoded.image.rect();
        QImage image = decoded.image;
        // This raster code inverts the pixels; every other code draws the bitmap as it is.
        if (rop == 0x00330008) // NOTSRCCOPY
            image.invertPixels();
        m_painter.drawImage(dest, image, QRectF(src));
    }

    // Blits without a bitmap fill with the current brush, except two raster codes that force black
    // or white.
    void patternFill(const QRectF &dest, std::uint32_t rop)
    {
        QBrush b = m_state.brush;
        if (rop == 0x00000042)
            b = QBrush(Qt::black);
        else if (rop == 0x00FF0062)
            b = QBrush(Qt::white);
        m_painter.fillRect(dest.normalized(), b);
    }

    // The rectangle is in logical coordinates, and the painter maps it through its current
    // transform.
    void clipIntersect(const QRectF &r) { m_painter.setClipRect(r.normalized(), Qt::IntersectClip); }

    // Qt has no exclusion clip. The code therefore takes the current clip path, or the whole
    // device mapped back into logical coordinates, and subtracts the rectangle from it.
    void clipExclude(const QRectF &r)
    {
        QPainterPath base;
        if (m_painter.hasClipping()) {
            base = m_painter.clipPath();
        } else {
            QRectF all = m_painter.transform().inverted().mapRect(QRectF(0, 0, m_painter.device()->width(), m_painter.device()->height()));
            base.addRect(all);
        }
        QPainterPath hole;
        hole.addRect(r.normalized());
        m_painter.setClipPath(base.subtracted(hole));
    }
};

// ---- enhanced metafiles ----

QPolygonF points16(ByteView r, std::int64_t at, std::uint32_t count)
{
    // Points are pairs of signed 16-bit values, 4 bytes each. Callers check that count points fit
    // before calling.
    QPolygonF p;
    p.reserve(qsizetype(count));
    for (std::uint32_t i = 0; i < count; ++i)
        p << QPointF(std::int16_t(r.u16(at + 4 * i)), std::int16_t(r.u16(at + 4 * i + 2)));
    return p;
}

QPolygonF points32(ByteView r, std::int64_t at, std::uint32_t count)
{
    QPolygonF p;
    p.reserve(qsizetype(count));
    for (std::uint32_t i = 0; i < count; ++i)
        p << QPointF(r.s32(at + 8 * i), r.s32(at + 8 * i + 4));
    return p;
}

// The four values are the left, top, right and bottom corners; they are not normalised here.
QRectF rectL(ByteView r, std::int64_t at)
{
    return QRectF(QPointF(r.s32(at), r.s32(at + 4)), QPointF(r.s32(at + 8), r.s32(at + 12)));
}

float f32(ByteView r, std::int64_t at)
{
    // Non-finite values become 0, so NaN or infinity never reaches the painter transform.
    std::uint32_t v = r.u32(at);
    float f;
    std::memcpy(&f, &v, 4);
    return std::isfinite(f) ? f : 0.0f;
}

QTransform xform(ByteView r, std::int64_t at)
{
    // The six XFORM floats are in QTransform's m11, m12, m21, m22, dx, dy order.
    return QTransform(f32(r, at), f32(r, at + 4), f32(r, at + 8), f32(r, at + 12), f32(r, at + 16), f32(r, at + 20));
}

QFont logFont(int height, int weight, bool italic, bool underline, bool strike, const QString &face)
{
    QFont font(face.isEmpty() ? QStringLiteral("DejaVu Sans") : face);
    // A positive height is a cell height, taken as 4/5 for the character height, and a negative
    // height is the character height. So 20 gives 16 px and -20 gives 20 px. Zero uses 16 px, and
    // the result is limited to 1 to 10000.
    std::int64_t px = std::abs(std::int64_t(height));
    if (height > 0)
        px = std::max<std::int64_t>(1, px * 4 / 5); // cell height to character height
    font.setPixelSize(int(std::clamp<std::int64_t>(px == 0 ? 16 : px, 1, 10000)));
    if (weight > 0)
        font.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strike);
    return font;
}

QPen logPen(std::uint32_t style, int width, std::uint32_t colour)
{
    // The low 4 bits give the style. Style 5 is the null pen, and styles 0 and 6 and up draw
    // solid. A width of 0 or 1 becomes Qt's cosmetic width 0.
    if ((style & 0xf) == 5)
        return Qt::NoPen;
    QPen pen(colorRef(colour), width <= 1 ? 0 : width);
    switch (style & 0xf) {
    case 1: pen.setStyle(Qt::DashLine); break;
    case 2: pen.setStyle(Qt::DotLine); break;
    case 3: pen.setStyle(Qt::DashDotLine); break;
    case 4: pen.setStyle(Qt::DashDotDotLine); break;
    default: break;
    }
    return pen;
}

QBrush logBrush(std::uint32_t style, std::uint32_t colour, std::uint32_t hatch)
{
    // Style 1 is hollow. Style 2 is hatched, where hatch indexes 0 to 5 map to Qt patterns and
    // others draw solid. Any other style is a solid colour.
    if (style == 1)
        return Qt::NoBrush;
    if (style == 2) {
        static const Qt::BrushStyle hatches[6] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                  Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        return QBrush(colorRef(colour), hatch < 6 ? hatches[hatch] : Qt::SolidPattern);
    }
    return QBrush(colorRef(colour));
}

// Each record must be at least 8 bytes, a multiple of 4, and inside the data, and the first record
// must be the header. Records shorter than their fixed part are skipped; point counts that run
// past the record fail playback. Playback returns at the end record.
bool playEmf(ByteView f, Player &pl, QString *error)
{
    std::int64_t at = 0;
    bool first = true;
    while (f.has(at, 8)) {
        const std::uint32_t type = f.u32(at), size = f.u32(at + 4);
        if (size < 8 || (size & 3) || !f.has(at, size))
            return fail(error, QStringLiteral("invalid metafile record at byte %1").arg(at));
        if (first && type != 1)
            return fail(error, QStringLiteral("not an enhanced metafile"));
        first = false;
        ByteView r(f.data + at, size);
        auto need = [&](std::int64_t n) { return r.size >= n; };
        DcState &s = pl.m_state;
        switch (type) {
        case 14: return true; // EOF
        // Records 9 to 12 set the window and viewport extents and origins, and the transform is
        // rebuilt after each.
        case 9: if (need(16)) { s.windowExt = QSizeF(r.s32(8), r.s32(12)); pl.applyTransform(); } break;
        case 10: if (need(16)) { s.windowOrg = QPointF(r.s32(8), r.s32(12)); pl.applyTransform(); } break;
        case 11: if (need(16)) { s.viewportExt = QSizeF(r.s32(8), r.s32(12)); pl.applyTransform(); } break;
        case 12: if (need(16)) { s.viewportOrg = QPointF(r.s32(8), r.s32(12)); pl.applyTransform(); } break;
        case 17: if (need(12)) { s.mapMode = int(r.u32(8)); pl.applyTransform(); } break;
        // Value 2 means opaque background mode and winding fill; any other value means transparent
        // and odd-even.
        case 18: if (need(12)) s.opaqueBk = r.u32(8) == 2; break;
        case 19: if (need(12)) s.fillRule = r.u32(8) == 2 ? Qt::WindingFill : Qt::OddEvenFill; break;
        case 22: if (need(12)) s.textAlign = int(r.u32(8)); break;
        case 24: if (need(12)) s.textColour = colorRef(r.u32(8)); break;
        case 25: if (need(12)) s.bkColour = colorRef(r.u32(8)); break;
        // Record 27 moves the current position, and record 54 draws a line from it and then moves
        // it to the end point.
        case 27: if (need(16)) s.current = QPointF(r.s32(8), r.s32(12)); break;
        case 54:
            if (need(16)) {
                QPointF to(r.s32(8), r.s32(12));
                pl.shapeSetup(false);
                pl.m_painter.drawLine(s.current, to);
                s.current = to;
            }
            break;
        case 33: pl.save(); break;
        case 34: if (need(12)) pl.restore(r.s32(8)); break;
        case 35: if (need(32)) { s.world = xform(r, 8); pl.applyTransform(); } break;
        // Mode 1 resets to identity, 2 applies x before the existing transform, 3 applies it
        // after, and 4 replaces it.
        case 36:
            if (need(36)) {
                const QTransform x = xform(r, 8);
                switch (r.u32(32)) {
                case 1: s.world = QTransform(); break;
                case 2: s.world = x * s.world; break;
                case 3: s.world = s.world * x; break;
                case 4: s.world = x; break;
                default: break;
                }
                pl.applyTransform();
            }
            break;
        case 37: if (need(12)) pl.select(r.u32(8)); break;
        case 38:
            if (need(28)) {
                GdiObject o;
                o.kind = GdiObject::Pen;
                // The object index is at 8, the pen style at 12, the width (x of a point) at 16
                // and the colour at 24.
                o.pen = logPen(r.u32(12), r.s32(16), r.u32(24));
                pl.m_objects[r.u32(8)] = o;
            }
            break;
        case 95:
            if (need(44)) {
                GdiObject o;
                o.kind = GdiObject::Pen;
                // The extended pen's width is limited to 10000.
                o.pen = logPen(r.u32(28), int(std::min<std::uint32_t>(r.u32(32), 10000)), r.u32(40));
                pl.m_objects[r.u32(8)] = o;
            }
            break;
        case 39:
            if (need(24)) {
                GdiObject o;
                o.kind = GdiObject::Brush;
                o.brush = logBrush(r.u32(12), r.u32(16), r.u32(20));
                pl.m_objects[r.u32(8)] = o;
            }
            break;
        case 82:
            // The font record holds the index at 8, then the logical font at 12: height, width,
            // escapement at 20, orientation, weight at 28, then the italic, underline and strike
            // bytes at 32 to 34. The face name of up to 32 UTF-16 characters starts at 40.
            if (need(12 + 28)) {
                GdiObject o;
                o.kind = GdiObject::Font;
                QString face;
                for (int i = 0; i < 32 && need(12 + 28 + 2 * i + 2); ++i) {
                    const std::uint16_t ch = r.u16(12 + 28 + 2 * i);
                    if (!ch)
                        break;
                    face += QChar(ch);
                }
                o.font = logFont(r.s32(12), r.s32(28), r.data[32], r.data[33], r.data[34], face);
                o.escapement = r.s32(20);
                pl.m_objects[r.u32(8)] = o;
            }
            break;
        // Deleting removes the table entry only; a state that already selected the object keeps
        // its copy.
        case 40: if (need(12)) pl.m_objects.erase(r.u32(8)); break;
        case 42: if (need(24)) pl.rect(rectL(r, 8), 1); break;
        case 43: if (need(24)) pl.rect(rectL(r, 8), 0); break;
        case 44: if (need(32)) pl.rect(rectL(r, 8), 2, QSizeF(r.s32(24), r.s32(28))); break;
        // The point count is at 24 and the points start at 28. Types 85 and up use 16-bit points.
        // The "to" types put the current position first and move it to the last point, so three
        // curve points plus the current position make one curve.
        case 2: case 3: case 4: case 85: case 86: case 87: case 88: case 89: case 6: case 5: {
            if (!need(28))
                break;
            const std::uint32_t count = r.u32(24);
            const bool small = type >= 85;
            const std::int64_t bytes = std::int64_t(count) * (small ? 4 : 8);
            if (!r.has(28, bytes))
                return fail(error, QStringLiteral("a metafile record has more points than bytes"));
            QPolygonF pts = small ? points16(r, 28, count) : points32(r, 28, count);
            const bool to = type == 88 || type == 89 || type == 6 || type == 5;
            if (to) {
                pts.prepend(s.current);
                if (!pts.isEmpty())
                    s.current = pts.last();
            }
            const bool bezier = type == 2 || type == 85 || type == 88 || type == 5;
            const bool closed = type == 3 || type == 86;
            pl.poly(pts, closed, bezier);
            break;
        }
        case 90: case 91: case 7: case 8: {
            if (!need(32))
                break;
            // Each polygon's point count is listed from 32, and the points follow. For example,
            // two polygons of 3 and 4 points need a count of at least 7, which the running total
            // checks.
            const std::uint32_t polys = r.u32(24), count = r.u32(28);
            const bool small = type >= 90;
            const std::int64_t countsBytes = std::int64_t(polys) * 4;
            const std::int64_t bytes = std::int64_t(count) * (small ? 4 : 8);
            if (!r.has(32, countsBytes) || !r.has(32 + countsBytes, bytes))
                return fail(error, QStringLiteral("a metafile record has more points than bytes"));
            std::vector<QPolygonF> list;
            std::int64_t p = 32 + countsBytes;
            std::uint64_t used = 0;
            for (std::uint32_t i = 0; i < polys; ++i) {
                const std::uint32_t n = r.u32(32 + 4 * std::int64_t(i));
                if (used + n > count)
                    return fail(error, QStringLiteral("a metafile record has more points than bytes"));
                list.push_back(small ? points16(r, p, n) : points32(r, p, n));
                p += std::int64_t(n) * (small ? 4 : 8);
                used += n;
            }
            // Record types 91 and 8 fill all polygons as one path; the other two types draw each
            // polygon as an open line.
            if (type == 91 || type == 8)
                pl.polyPolygon(list);
            else
                for (const QPolygonF &poly : list)
                    pl.poly(poly, false);
            break;
        }
        case 30: if (need(24)) pl.clipIntersect(rectL(r, 8)); break;
        case 29: if (need(24)) pl.clipExclude(rectL(r, 8)); break;
        case 75: // ExtSelectClipRgn
            if (need(16)) {
                const std::uint32_t rgnSize = r.u32(8), mode = r.u32(12);
                // A region size of 0 with mode 5 removes the clip. Otherwise the region header is
                // 32 bytes, its rectangle count is at 24, and 16-byte rectangles follow from 48,
                // up to 10000 of them.
                if (rgnSize == 0 && mode == 5) {
                    pl.m_painter.setClipping(false);
                } else if (r.has(16, rgnSize) && rgnSize >= 32) {
                    const std::uint32_t n = r.u32(16 + 8);
                    if (r.has(48, std::int64_t(n) * 16)) {
                        QRegion region;
                        for (std::uint32_t i = 0; i < n && i < 10000; ++i)
                            {
                            const std::int64_t o = 48 + 16 * std::int64_t(i);
                            region += QRect(QPoint(coord(r.s32(o)), coord(r.s32(o + 4))),
                                            QPoint(coord(r.s32(o + 8)), coord(r.s32(o + 12))));
                        }
                        // The region rectangles are device pixels, so the painter uses only the
                        // device shift while the clip is set and then gets its full transform
                        // back.
                        const QTransform t = pl.m_painter.transform();
                        pl.m_painter.setTransform(pl.m_device);
                        pl.m_painter.setClipRegion(region, mode == 1 ? Qt::IntersectClip : Qt::ReplaceClip);
                        pl.m_painter.setTransform(t);
                    }
                }
            }
            break;
        case 84: case 83: { // ExtTextOutW / ExtTextOutA
            if (!need(76))
                break;
            // The reference point is at 36, the character count at 44, the string offset at 48,
            // the options at 52 and the clip rectangle at 56. Options bit 2 requests an opaque
            // rectangle. ANSI bytes become characters one byte each.
            const QPointF ref(r.s32(36), r.s32(40));
            const std::uint32_t chars = r.u32(44), off = r.u32(48), options = r.u32(52);
            const bool wide = type == 84;
            if (chars > 100000 || !r.has(off, std::int64_t(chars) * (wide ? 2 : 1)))
                break;
            QString str;
            for (std::uint32_t i = 0; i < chars; ++i)
                str += wide ? QChar(r.u16(off + 2 * i)) : QChar(r.data[off + i]);
            QRectF opaque = rectL(r, 56);
            pl.text(ref, str, (options & 2) ? &opaque : nullptr);
            break;
        }
        case 76: case 77: { // BitBlt / StretchBlt
            if (!need(100))
                break;
            // Destination x, y, width and height are at 24 to 36 and the raster operation at 40.
            // The source origin is at 44 and 48, and the source size is the destination size
            // except for StretchBlt, which has its own size at 100. A header size of 0 means there
            // is no bitmap, so the destination is filled with a pattern.
            const QRectF dest(r.s32(24), r.s32(28), r.s32(32), r.s32(36));
            const std::uint32_t rop = r.u32(40);
            const std::uint32_t offBmi = r.u32(84), cbBmi = r.u32(88), offBits = r.u32(92), cbBits = r.u32(96);
            QRect src = safeRect(r.s32(44), r.s32(48), r.s32(32), r.s32(36));
            if (type == 77 && need(108))
                src.setSize(QSize(coord(r.s32(100)), coord(r.s32(104))));
            if (cbBmi == 0) {
                pl.patternFill(dest, rop);
            } else if (r.has(offBmi, cbBmi) && r.has(offBits, cbBits)) {
                pl.bitmap(ByteView(r.data + offBmi, cbBmi), ByteView(r.data + offBits, cbBits), dest, src, rop);
            }
            break;
        }
        case 81: { // StretchDIBits
            if (!need(80))
                break;
            // Same layout as the record encodeEmf writes, with the raster operation at 68.
            const std::uint32_t offBmi = r.u32(48), cbBmi = r.u32(52), offBits = r.u32(56), cbBits = r.u32(60);
            const QRectF dest(r.s32(24), r.s32(28), r.s32(72), r.s32(76));
            const QRect src = safeRect(r.s32(32), r.s32(36), r.s32(40), r.s32(44));
            if (r.has(offBmi, cbBmi) && r.has(offBits, cbBits))
                pl.bitmap(ByteView(r.data + offBmi, cbBmi), ByteView(r.data + offBits, cbBits), dest, src, r.u32(68));
            break;
        }
        case 80: { // SetDIBitsToDevice
            if (!need(76))
                break;
            // Source and destination have the same size, taken from 40 and 44, and the bitmap is
            // copied unchanged.
            const QRectF dest(r.s32(24), r.s32(28), r.s32(40), r.s32(44));
            const QRect src = safeRect(r.s32(32), r.s32(36), r.s32(40), r.s32(44));
            const std::uint32_t offBmi = r.u32(48), cbBmi = r.u32(52), offBits = r.u32(56), cbBits = r.u32(60);
            if (r.has(offBmi, cbBmi) && r.has(offBits, cbBits))
                pl.bitmap(ByteView(r.data + offBmi, cbBmi), ByteView(r.data + offBits, cbBits), dest, src, kSrcCopy);
            break;
        }
        default: break;
        }
        if (!pl.budgetLeft())
            return fail(error, QStringLiteral("the metafile's bitmaps are too large"));
        at += size;
    }
    return true; // a missing end record is tolerated
}

// ---- Windows metafiles ----

bool playWmf(ByteView f, std::int64_t at, Player &pl, QString *error)
{
    // A new object takes the lowest free index; a full table takes no more.
    WmfObjectSlots objectSlots(65535);
    // Placeholder objects also take a slot, so later indexes match the file's numbering. When the
    // table is full, new objects are dropped.
    auto addObject = [&](const GdiObject &o) {
        const int index = objectSlots.take();
        if (index >= 0)
            pl.m_objects[std::uint32_t(index)] = o;
    };
    while (f.has(at, 6)) {
        // Sizes are in 16-bit words. Function 0 is the end record and ends playback successfully.
        const std::int64_t size = std::int64_t(f.u32(at)) * 2;
        const int fn = f.u16(at + 4);
        if (fn == 0)
            return true;
        if (size < 6 || !f.has(at, size))
            return fail(error, QStringLiteral("invalid metafile record at byte %1").arg(at));
        ByteView r(f.data + at, size);
        auto need = [&](std::int64_t n) { return r.size >= n; };
        // The i-th signed 16-bit parameter after the 6-byte prefix. Parameters are reversed, so y
        // comes at the lower index.
        auto w16 = [&](int i) { return std::int16_t(r.u16(6 + 2 * std::int64_t(i))); };
        DcState &s = pl.m_state;
        switch (fn) {
        case 0x020B: if (need(10)) { s.windowOrg = QPointF(w16(1), w16(0)); pl.applyTransform(); } break;
        case 0x020C: if (need(10)) { s.windowExt = QSizeF(w16(1), w16(0)); pl.applyTransform(); } break;
        case 0x0102: if (need(8)) s.opaqueBk = r.u16(6) == 2; break;
        case 0x0106: if (need(8)) s.fillRule = r.u16(6) == 2 ? Qt::WindingFill : Qt::OddEvenFill; break;
        case 0x012E: if (need(8)) s.textAlign = r.u16(6); break;
        case 0x0209: if (need(10)) s.textColour = colorRef(r.u32(6)); break;
        case 0x0201: if (need(10)) s.bkColour = colorRef(r.u32(6)); break;
        case 0x0214: if (need(10)) s.current = QPointF(w16(1), w16(0)); break;
        case 0x0213:
            if (need(10)) {
                QPointF to(w16(1), w16(0));
                pl.shapeSetup(false);
                pl.m_painter.drawLine(s.current, to);
                s.current = to;
            }
            break;
        // Parameters are bottom, right, top, left, so w16(3) and w16(2) give the top-left corner.
        case 0x041B: if (need(14)) pl.rect(QRectF(QPointF(w16(3), w16(2)), QPointF(w16(1), w16(0))), 0); break;
        case 0x0418: if (need(14)) pl.rect(QRectF(QPointF(w16(3), w16(2)), QPointF(w16(1), w16(0))), 1); break;
        case 0x061C:
            if (need(18))
                pl.rect(QRectF(QPointF(w16(5), w16(4)), QPointF(w16(3), w16(2))), 2, QSizeF(w16(1), w16(0)));
            break;
        case 0x0324: case 0x0325: {
            if (!need(8))
                break;
            const int n = r.u16(6);
            if (!r.has(8, std::int64_t(n) * 4))
                return fail(error, QStringLiteral("a metafile record has more points than bytes"));
            // The count is at 6 and the points at 8. Function 0x0324 is closed and filled; 0x0325
            // is an open line.
            pl.poly(points16(r, 8, std::uint32_t(n)), fn == 0x0324);
            break;
        }
        case 0x0538: {
            if (!need(8))
                break;
            const int polys = r.u16(6);
            if (!r.has(8, std::int64_t(polys) * 2))
                return fail(error, QStringLiteral("a metafile record has more points than bytes"));
            std::vector<QPolygonF> list;
            // The points start after the array of 16-bit polygon counts.
            std::int64_t p = 8 + std::int64_t(polys) * 2;
            for (int i = 0; i < polys; ++i) {
                const int n = r.u16(8 + 2 * i);
                if (!r.has(p, std::int64_t(n) * 4))
                    return fail(error, QStringLiteral("a metafile record has more points than bytes"));
                list.push_back(points16(r, p, std::uint32_t(n)));
                p += std::int64_t(n) * 4;
            }
            pl.polyPolygon(list);
            break;
        }
        case 0x02FA:
            if (need(16)) {
                GdiObject o;
                o.kind = GdiObject::Pen;
                // Style at 6, width as the x of a point at 8, and colour at 12.
                o.pen = logPen(r.u16(6), w16(1), r.u32(12));
                addObject(o);
            }
            break;
        case 0x02FC:
            if (need(14)) {
                GdiObject o;
                o.kind = GdiObject::Brush;
                // Brush style at 6, colour at 8, hatch at 12.
                o.brush = logBrush(r.u16(6), r.u32(8), r.u16(12));
                addObject(o);
            }
            break;
        case 0x02FB:
            if (need(24)) {
                GdiObject o;
                o.kind = GdiObject::Font;
                QString face;
                // The face name is up to 32 bytes from 24 and stops at NUL. Height, escapement and
                // weight are parameters 0, 2 and 4, and italic, underline and strike are at 16 to
                // 18.
                for (std::int64_t i = 24; i < r.size && i < 24 + 32 && r.data[i]; ++i)
                    face += QChar(r.data[i]);
                o.font = logFont(w16(0), w16(4), r.data[16], r.data[17], r.data[18], face);
                o.escapement = w16(2);
                addObject(o);
            }
            break;
        // These records create objects this player does not draw, but they still use up a slot
        // index.
        case 0x00F7: case 0x01F9: case 0x0142: case 0x06FF: addObject(GdiObject()); break;
        case 0x012D: if (need(8)) pl.select(r.u16(6)); break;
        case 0x01F0:
            // The entry is erased only when the slot was really taken, which frees that index for
            // the next new object.
            if (need(8) && objectSlots.release(r.u16(6)))
                pl.m_objects.erase(r.u16(6));
            break;
        case 0x001E: pl.save(); break;
        case 0x0127: if (need(8)) pl.restore(w16(0)); break;
        case 0x0416: if (need(14)) pl.clipIntersect(QRectF(QPointF(w16(3), w16(2)), QPointF(w16(1), w16(0)))); break;
        case 0x0415: if (need(14)) pl.clipExclude(QRectF(QPointF(w16(3), w16(2)), QPointF(w16(1), w16(0)))); break;
        case 0x0521: {
            if (!need(8))
                break;
            const int len = r.u16(6);
            // The string is padded to an even length, and y then x follow it. For example, 5
            // characters take 6 bytes.
            const std::int64_t padded = (len + 1) & ~1;
            if (!r.has(8, padded + 4))
                break;
            QString str;
            for (int i = 0; i < len; ++i)
                str += QChar(r.data[8 + i]);
            const std::int64_t y = std::int16_t(r.u16(8 + padded)), x = std::int16_t(r.u16(8 + padded + 2));
            pl.text(QPointF(double(x), double(y)), str, nullptr);
            break;
        }
        case 0x0A32: {
            if (!need(14))
                break;
            const QPointF at(w16(1), w16(0));
            const int len = r.u16(10), options = r.u16(12);
            std::int64_t p = 14;
            QRectF opaque;
            // Options bits 2 or 4 add an 8-byte rectangle, stored left, top, right, bottom in
            // normal order, before the string.
            if (options & 6) {
                if (!need(22))
                    break;
                opaque = QRectF(QPointF(w16(4), w16(5)), QPointF(w16(6), w16(7)));
                p += 8;
            }
            if (!r.has(p, len))
                break;
            QString str;
            for (int i = 0; i < len; ++i)
                str += QChar(r.data[p + i]);
            pl.text(at, str, (options & 2) ? &opaque : nullptr);
            break;
        }
        case 0x0F43: { // StretchDIB
            // The layout matches encodeWmf. The DIB is packed from byte 28, so empty bits are
            // passed.
            if (!need(28 + 12))
                break;
            const std::uint32_t rop = r.u32(6);
            const QRect src(w16(6), w16(5), w16(4), w16(3));
            const QRectF dest(w16(10), w16(9), w16(8), w16(7));
            pl.bitmap(ByteView(r.data + 28, size - 28), ByteView(r.data + size, 0), dest, src, rop);
            break;
        }
        case 0x0B41: { // DIBStretchBlt
            if (!need(26))
                break;
            const std::uint32_t rop = r.u32(6);
            // A record without a bitmap has one more word before the destination, so its indexes
            // shift by one. With a bitmap, the DIB starts at 26.
            if (size <= 28) {
                if (!need(28))
                    break;
                const QRectF dest(w16(10), w16(9), w16(8), w16(7));
                pl.patternFill(dest, rop);
            } else {
                const QRect src(w16(5), w16(4), w16(3), w16(2));
                const QRectF dest(w16(9), w16(8), w16(7), w16(6));
                pl.bitmap(ByteView(r.data + 26, size - 26), ByteView(r.data + size, 0), dest, src, rop);
            }
            break;
        }
        case 0x0940: { // DIBBitBlt
            if (!need(22))
                break;
            const std::uint32_t rop = r.u32(6);
            // Same split as the stretch record. The source here has the destination's size.
            if (size <= 24) {
                if (!need(24))
                    break;
                const QRectF dest(w16(8), w16(7), w16(6), w16(5));
                pl.patternFill(dest, rop);
            } else {
                const QRectF dest(w16(7), w16(6), w16(5), w16(4));
                const QRect src(w16(3), w16(2), w16(5), w16(4));
                pl.bitmap(ByteView(r.data + 22, size - 22), ByteView(r.data + size, 0), dest, src, rop);
            }
            break;
        }
        case 0x0D33: { // SetDIBitsToDevice
            if (!need(24))
                break;
            const QRectF dest(w16(8), w16(7), w16(6), w16(5));
            const QRect src(w16(4), w16(3), w16(6), w16(5));
            // Source and destination share one size, and the bitmap is copied unchanged.
            pl.bitmap(ByteView(r.data + 24, size - 24), ByteView(r.data + size, 0), dest, src, kSrcCopy);
            break;
        }
        default: break;
        }
        if (!pl.budgetLeft())
            return fail(error, QStringLiteral("the metafile's bitmaps are too large"));
        at += size;
    }
    // Reaching the end of the data without an end record is accepted.
    return true;
}

} // namespace

// Sizes the canvas from inspectMetafile, applies both the general limits and the 25-million-pixel
// limit, and starts from white. A WMF is mapped anisotropically from its window or placeable box
// onto the whole canvas. For example, a 1440 × 960 box at 1440 per inch gives a 96 × 64 canvas
// scaled by 96/1440.
bool renderMetafile(const QByteArray &data, QImage *image, QString *error)
{
    MetafileInfo info;
    if (!inspectMetafile(data, &info, error))
        return false;
    if (!sizeAllowed(info.width, info.height) || std::int64_t(info.width) * info.height > kMaxPlayedPixels)
        return fail(error, sizeError(info.width, info.height));
    QImage out(info.width, info.height, QImage::Format_RGB32);
    if (out.isNull())
        return fail(error, QStringLiteral("not enough memory for the picture"));
    out.fill(Qt::white);
    ByteView f(data);
    bool ok;
    {
        // The player lives inside this block, so its painter finishes on out before out is copied
        // into *image.
        if (info.enhanced) {
            EmfFrame frame;
            // The result is not checked because inspectMetafile already read this same header
            // successfully.
            emfFrame(f, &frame, nullptr);
            QTransform device;
            // Moves the frame's top-left corner to canvas 0, 0.
            device.translate(-frame.left, -frame.top);
            Player player(&out, device);
            ok = playEmf(f, player, error);
        } else {
            WmfLayout layout;
            wmfLayout(f, &layout, nullptr);
            Player player(&out, QTransform());
            DcState &s = player.m_state;
            s.mapMode = 8;
            s.viewportOrg = QPointF(0, 0);
            s.viewportExt = QSizeF(info.width, info.height);
            QRect window;
            if (layout.placeable) {
                window = layout.box;
            } else {
                wmfWindow(f, layout.recordsAt, &window);
            }
            s.windowOrg = window.topLeft();
            s.windowExt = window.size();
            player.applyTransform();
            player.m_wmf = true;
            ok = playWmf(f, layout.recordsAt, player, error);
        }
    }
    if (!ok)
        return false;
    *image = out;
    return true;
}

} // namespace ov::formats

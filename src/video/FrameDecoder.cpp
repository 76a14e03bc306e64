/*
 * Decodes the samples of an uncompressed or run-length bitmap video stream into RGB32 pictures.
 * The constructor reads the stream's bitmap header once (size, bit depth, compression, colour
 * table) and leaves a message in m_error for a format it does not take; decode refuses to run
 * while that message is set. On the run-length path, indices are kept in m_indices between calls,
 * so a sample that is no key frame draws over the frame before it. 8-bit uncompressed samples go
 * straight through the colour table. Every other format is handed to the bitmap codec, with the
 * format chunk placed in front of the sample.
 */
#include "video/FrameDecoder.h"

#include "formats/BmpCodec.h"
#include "formats/ByteIo.h"
#include "formats/Limits.h"

#include <algorithm>
#include <cstring>

namespace ov::video {

namespace {

// Values of the header's compression field at offset 16, compared against the bit count to choose
// a path.
constexpr quint32 kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3;

// The constructor checks that the chunk holds at least 40 bytes before any read, and its furthest
// read ends at byte 36.
quint32 le32(const QByteArray &b, int at)
{
    return ov::formats::le32(reinterpret_cast<const uchar *>(b.constData() + at));
}

} // namespace

FrameDecoder::FrameDecoder(const QByteArray &format) : m_format(format)
{
    // The header's own size (its first field) must be at least 40 and must lie within the chunk,
    // because the colour table is read from that offset onwards.
    if (format.size() < 40 || le32(format, 0) < 40 || le32(format, 0) > quint32(format.size())) {
        m_error = QStringLiteral("the stream format is not a bitmap header");
        return;
    }
    // Width and height are signed, and a negative height marks top-down rows. The limit check
    // therefore uses the absolute height. The bit count is the upper half of the dword at offset
    // 12.
    const qint64 w = qint32(le32(format, 4)), h = qint32(le32(format, 8));
    m_bpp = int(le32(format, 12) >> 16);
    m_compression = le32(format, 16);
    const qint64 absH = h < 0 ? -h : h;
    if (!ov::formats::sizeAllowed(w, absH)) {
        m_error = QStringLiteral("frames of %1 x %2 pixels are beyond the limits").arg(w).arg(absH);
        return;
    }
    m_width = int(w);
    m_height = int(absH);
    // The accepted pairs are any uncompressed depth, bit fields at 16 or 32 bits, RLE8 only at 8
    // bits and RLE4 only at 4 bits.
    const bool rgb = m_compression == kRgb && (m_bpp == 1 || m_bpp == 4 || m_bpp == 8 || m_bpp == 16 || m_bpp == 24 || m_bpp == 32);
    const bool fields = m_compression == kBitfields && (m_bpp == 16 || m_bpp == 32);
    m_rle8 = m_compression == kRle8 && m_bpp == 8;
    const bool rle4 = m_compression == kRle4 && m_bpp == 4;
    if (!rgb && !fields && !m_rle8 && !rle4) {
        m_error = QStringLiteral("compression %1 at %2 bits is not ours to decode").arg(m_compression).arg(m_bpp);
        return;
    }
    if ((m_rle8 || rle4) && h < 0) {
        m_error = QStringLiteral("run-length frames cannot run top-down");
        return;
    }
    if (m_bpp <= 8) {
        // The colour table inside the format chunk, at most 2^bits entries.
        const quint32 headerSize = le32(format, 0);
        const quint32 full = 1u << m_bpp;
        // A count of 0, or one above 2^bits, means the full table. For example, 8 bits with 16
        // used and a 104-byte chunk reads 16 entries and pads the remaining 240 with black.
        quint32 used = le32(format, 32);
        if (used == 0 || used > full)
            used = full;
        // Only the whole entries that fit after the header are read, so a short chunk yields fewer
        // colours instead of reading past its end.
        const qint64 available = (format.size() - qint64(headerSize)) / 4;
        const qint64 count = std::min<qint64>(used, available);
        for (qint64 i = 0; i < count; ++i) {
            const auto *p = reinterpret_cast<const uchar *>(format.constData() + headerSize + 4 * i);
            // Table entries are stored blue, green, red, reserved.
            m_colours << qRgb(p[2], p[1], p[0]);
        }
        // Padding up to 2^bits lets decode index m_colours with any pixel value without a range
        // check.
        while (m_colours.size() < qsizetype(full))
            m_colours << qRgb(0, 0, 0);
    }
    if (runLength())
        m_bpp = m_rle8 ? 8 : 4;
}

bool FrameDecoder::decode(const QByteArray &sample, bool keyFrame, QImage *out, QString *error)
{
    if (!usable()) {
        *error = m_error;
        return false;
    }
    const ov::formats::ByteView bits(reinterpret_cast<const uchar *>(sample.constData()), sample.size());
    if (runLength()) {
        // A few codes can describe a large empty frame, but not an unlimited one: beyond
        // 16 million pixels every byte of the key frame must carry its share.
        const qint64 pixels = qint64(m_width) * m_height;
        // A size check that applies only while the index buffer is not yet frame-sized, in effect
        // on the first run-length sample. The allowance is 16,320 pixels per sample byte, with a
        // floor of 16 million. For example, a 5000 x 5000 frame (25 million pixels) needs a sample
        // of at least 1532 bytes.
        if (m_indices.size() != size_t(pixels) && pixels > std::max<qint64>(16'000'000, qint64(sample.size()) * 64 * 255)) {
            *error = QStringLiteral("the run-length data is too short for %1 x %2 pixels").arg(m_width).arg(m_height);
            return false;
        }
        // A key frame clears every index to 0. Otherwise the previous frame's indices stay, so the
        // sample's codes draw onto them.
        if (keyFrame || m_indices.size() != size_t(m_width) * m_height)
            m_indices.assign(size_t(m_width) * m_height, 0);
        if (!ov::formats::decodeRleOnto(bits, m_bpp, m_width, m_height, &m_indices, error))
            return false;
        QImage frame(m_width, m_height, QImage::Format_RGB32);
        if (frame.isNull()) {
            *error = QStringLiteral("not enough memory for the frame");
            return false;
        }
        // m_indices holds rows top first, so index row y fills scanline y directly. The top byte
        // is forced so every pixel is opaque.
        for (int y = 0; y < m_height; ++y) {
            const uchar *s = m_indices.data() + size_t(y) * m_width;
            auto *d = reinterpret_cast<QRgb *>(frame.scanLine(y));
            for (int x = 0; x < m_width; ++x)
                d[x] = m_colours[s[x]] | 0xff000000u;
        }
        *out = frame;
        return true;
    }
    const bool topDown = qint32(le32(m_format, 8)) < 0;
    // Rows are padded to whole 32-bit words. For example, width 100 at 8 bits gives 100 bytes, and
    // width 101 gives 104.
    const qint64 stride = ((qint64(m_width) * m_bpp + 31) / 32) * 4;
    if (m_bpp == 8 && m_compression == kRgb) {
        // The common case (our own files) in one pass through the colour table.
        if (sample.size() < stride * (m_height - 1) + m_width) {
            *error = QStringLiteral("the frame's data is cut short");
            return false;
        }
        QImage frame(m_width, m_height, QImage::Format_RGB32);
        if (frame.isNull()) {
            *error = QStringLiteral("not enough memory for the frame");
            return false;
        }
        QRgb table[256];
        for (int i = 0; i < 256; ++i)
            table[i] = m_colours[i] | 0xff000000u;
        for (int y = 0; y < m_height; ++y) {
            // In bottom-up data, picture row y is stored row height-1-y.
            const uchar *s = bits.data + stride * (topDown ? y : m_height - 1 - y);
            auto *d = reinterpret_cast<QRgb *>(frame.scanLine(y));
            for (int x = 0; x < m_width; ++x)
                d[x] = table[s[x]];
        }
        *out = frame;
        return true;
    }
    // Everything else through the bitmap codec: the format chunk, then the pixel rows.
    QByteArray dib = m_format;
    // The codec reads the pixel rows from bitsOffset, which is just past the format chunk and its
    // colour table.
    const int bitsOffset = int(dib.size());
    dib.append(sample);
    ov::formats::DibDecodeOptions options;
    options.bitsOffset = bitsOffset;
    ov::formats::DibDecoded decoded;
    if (!ov::formats::decodeDib(ov::formats::ByteView(reinterpret_cast<const uchar *>(dib.constData()), dib.size()), options,
                                &decoded, error))
        return false;
    *out = decoded.image.convertToFormat(QImage::Format_RGB32);
    return !out->isNull();
}

} // namespace ov::video

/*
 * Reads an AVI file's layout without decoding any frame. It finds the RIFF forms, the first video
 * stream's header and format, and a list of frame samples, each with an offset, a size and a key
 * flag. Reader walks each RIFF form's lists in file order. Through chunk() it records header
 * fields and where the movi lists, idx1 and the super index lie. parse() then builds the samples
 * from the super index's standard indexes, else from idx1, else by walking the movi lists. Every
 * read passes through read(), which bounds it to the file size. fail() keeps only the first
 * message.
 */
#include "video/AviStructure.h"

#include "formats/ByteIo.h"
#include "platform/RegularFile.h"

#include <QFile>

#include <limits>

namespace ov::video {

namespace {

// The three helpers read little-endian values; u64 takes the low 32 bits first.
quint32 u32(const char *p)
{
    return ov::formats::le32(reinterpret_cast<const uchar *>(p));
}
quint16 u16(const char *p)
{
    return ov::formats::le16(reinterpret_cast<const uchar *>(p));
}
quint64 u64(const char *p)
{
    return quint64(u32(p)) | quint64(u32(p + 4)) << 32;
}

// An index is read at once: 16 million entries of idx1 (a whole day at 200 frames per
// second) is more than any recording holds, and bounds what a hostile file can allocate.
constexpr qint64 kMaxIndexBytes = qint64(256) << 20;

// Carries the walk's findings between the list pass and the index pass, because idx1 can only be
// read once the movi list's position is known.
class Reader
{
public:
    Reader(QFile &file, qint64 size, QString *error) : m_file(file), m_size(size), m_error(error) {}

    // Only the first reason is kept. For a 6-byte file, read's "a chunk reaches past the end of
    // the file" stays, and parse's later "not an AVI file" is dropped.
    bool fail(const QString &why)
    {
        if (m_error && m_error->isEmpty())
            *m_error = why;
        return false;
    }

    bool read(qint64 at, qint64 n, QByteArray *out)
    {
        // Compares n with m_size - at rather than adding them, so huge values cannot overflow.
        if (at < 0 || n < 0 || at > m_size || n > m_size - at)
            return fail(QStringLiteral("a chunk reaches past the end of the file"));
        out->resize(n);
        if (!m_file.seek(at) || m_file.read(out->data(), n) != n)
            return fail(QStringLiteral("cannot read the file"));
        return true;
    }

    bool parse(AviStructure *s)
    {
        QByteArray head;
        // The 12-byte head holds "RIFF", a size and the form type.
        if (!read(0, 12, &head) || !head.startsWith("RIFF") || head.mid(8, 4) != "AVI ")
            return fail(QStringLiteral("not an AVI file"));
        qint64 pos = 0;
        bool first = true;
        // The RIFF forms one after another: "AVI ", then "AVIX" forms of OpenDML files.
        while (pos + 12 <= m_size) {
            QByteArray form;
            if (!read(pos, 12, &form))
                return false;
            if (!form.startsWith("RIFF"))
                break;
            // The form's size field counts from after its 8-byte header.
            qint64 end = pos + 8 + qint64(u32(form.constData() + 4));
            if (end > m_size) {
                // m_cut lets walkList accept a top-level chunk cut off by the file's end.
                end = m_size; // cut short: what is there still counts
                m_cut = true;
            }
            const QByteArray type = form.mid(8, 4);
            // Only the first form may be "AVI " and only later ones "AVIX"; anything else ends the
            // walk without an error.
            if (first ? type != "AVI " : type != "AVIX")
                break;
            ++s->riffForms;
            if (!walkList(pos + 12, end, s, first, 0))
                return false;
            first = false;
            // Chunks are padded to even offsets: a form ending at 101 is followed by one at 102.
            pos = end + (end & 1);
        }
        if (s->fccType != "vids")
            return fail(QStringLiteral("no video stream"));
        // The super index wins over idx1, and the samples are cleared so only the standard indexes
        // fill them.
        if (!m_superIndex.empty()) {
            s->openDml = true;
            s->samples.clear();
            for (const auto &[offset, size] : m_superIndex)
                if (!readStdIndex(offset, size, s))
                    return false;
        } else if (m_idx1At >= 0) {
            if (!readIdx1(s))
                return false;
        }
        // indexRebuilt tells readers that the key flags set by walkMovi carry no information.
        if (s->samples.empty()) {
            // No index (a recording cut short): the movi lists themselves, chunk by chunk.
            s->indexRebuilt = true;
            for (const auto &[from, to] : m_movis)
                walkMovi(from, to, s, 0);
        }
        return true;
    }

private:
    bool walkList(qint64 from, qint64 end, AviStructure *s, bool firstForm, int depth)
    {
        // Limits recursion, so a file of lists nested in lists cannot recurse without end.
        if (depth > 4)
            return fail(QStringLiteral("lists nested too deep"));
        qint64 pos = from;
        while (pos + 8 <= end) {
            QByteArray h;
            if (!read(pos, 8, &h))
                return false;
            const QByteArray id = h.left(4);
            const qint64 data = pos + 8;
            qint64 size = u32(h.constData() + 4);
            QByteArray type;
            // A LIST needs at least 4 bytes for its type word, which is read here for the checks
            // below.
            if (id == "LIST" && (size < 4 || !read(data, 4, &type)))
                return fail(QStringLiteral("an empty list"));
            // Example: a movi list declaring 1000 bytes with 600 left keeps 600. At the top level
            // of a cut file, an oversized chunk ends the walk instead.
            if (size > end - data) {
                // The movi list of a file cut short ends with the file; anything else is damage,
                // but a cut file may lose its last chunk (its index).
                if (type == "movi")
                    size = end - data;
                else if (m_cut && depth == 0)
                    break;
                else
                    return fail(QStringLiteral("chunk %1 reaches past its list").arg(QString::fromLatin1(id.toHex())));
            }
            if (id == "LIST") {
                if (type == "movi") {
                    // Only the first form's first movi list sets the base used for idx1 offsets.
                    if (firstForm && m_moviAt < 0)
                        m_moviAt = data; // idx1 offsets count from the "movi" type
                    // The range starts past the type word, so walkMovi sees chunks only.
                    m_movis.push_back({data + 4, data + size});
                } else if (!walkList(data + 4, data + size, s, firstForm, depth + 1)) {
                    return false;
                }
            } else if (!chunk(id, data, size, s, firstForm)) {
                return false;
            }
            // The next chunk starts at an even offset after this one's data.
            pos = data + size + (size & 1);
        }
        return true;
    }

    bool chunk(const QByteArray &id, qint64 data, qint64 size, AviStructure *s, bool firstForm)
    {
        QByteArray c;
        // The header is read only when at least 56 bytes are there; shorter ones are skipped
        // without an error.
        if (id == "avih" && size >= 56) {
            if (!read(data, 56, &c))
                return false;
            s->microSecPerFrame = u32(c.constData());
            s->totalFrames = u32(c.constData() + 16);
            s->streams = u32(c.constData() + 24);
            s->width = u32(c.constData() + 32);
            s->height = u32(c.constData() + 36);
        } else if (id == "strh" && size >= 56 && s->fccType.isEmpty()) {
            if (!read(data, 56, &c))
                return false;
            ++m_streams;
            if (c.left(4) != "vids")
                return true; // another stream: only the first video stream counts
            m_inVideoStream = true;
            // The two-digit stream number of chunk names: a third stream that is the first video
            // gives "02".
            m_videoChunk = QByteArray::number(m_streams - 1).rightJustified(2, '0');
            s->fccType = c.left(4);
            s->fccHandler = c.mid(4, 4);
            s->scale = u32(c.constData() + 20);
            s->rate = u32(c.constData() + 24);
            s->start = u32(c.constData() + 28);
            s->length = u32(c.constData() + 32);
            s->suggestedBufferSize = u32(c.constData() + 36);
            s->quality = u32(c.constData() + 40);
            s->sampleSize = u32(c.constData() + 44);
            // The frame rectangle's four fields are signed 16-bit values.
            s->frameLeft = qint16(u16(c.constData() + 48));
            s->frameTop = qint16(u16(c.constData() + 50));
            s->frameRight = qint16(u16(c.constData() + 52));
            s->frameBottom = qint16(u16(c.constData() + 54));
        } else if (id == "strf" && m_inVideoStream && s->format.isEmpty()) {
            // A format block larger than 64 KiB fails rather than being read.
            if (size > 1 << 16 || !read(data, size, &s->format))
                return fail(QStringLiteral("the stream format is too large"));
        } else if (id == "indx" && m_inVideoStream && m_superIndex.empty()) {
            // A super index has a 24-byte header and then 16 bytes per entry; more than 1 MiB is
            // refused.
            if (size < 24 || size > 1 << 20 || !read(data, size, &c))
                return fail(QStringLiteral("a damaged super index"));
            const quint16 longsPerEntry = u16(c.constData());
            const quint8 type = quint8(c[3]);
            const quint32 entries = u32(c.constData() + 4);
            // Only entries of four 32-bit words are taken, and the entry count must fit in the
            // chunk's size.
            if (type != 0 || longsPerEntry != 4 || qint64(entries) * 16 > size - 24)
                return fail(QStringLiteral("a damaged super index"));
            for (quint32 i = 0; i < entries; ++i) {
                const char *e = c.constData() + 24 + 16 * i;
                const quint64 offset = u64(e);
                const quint32 length = u32(e + 8);
                // Only the offset is checked here; readStdIndex checks each index's length and its
                // entries.
                if (offset > quint64(m_size))
                    return fail(QStringLiteral("the super index points past the file"));
                m_superIndex.push_back({qint64(offset), length});
            }
        } else if (id == "strl") {
            // (a list type; never a chunk)
        } else if (id == "dmlh" && size >= 4) {
            if (!read(data, 4, &c))
                return false;
            s->dmlTotalFrames = u32(c.constData());
        } else if (id == "idx1" && firstForm) {
            s->hasIdx1 = true;
            m_idx1At = data;
            m_idx1Size = size;
        }
        return true;
    }

    // The video stream's chunks of a movi list ("##db" or "##dc"), into "rec " lists too; a
    // chunk past the list's end (cut short) ends the walk.
    void walkMovi(qint64 from, qint64 end, AviStructure *s, int depth)
    {
        qint64 pos = from;
        // Descends into nested lists at most two levels below the movi list.
        while (pos + 8 <= end && depth <= 2) {
            QByteArray h;
            if (!read(pos, 8, &h))
                return;
            const qint64 size = u32(h.constData() + 4), data = pos + 8;
            // A chunk cut off by the list's end ends the walk, keeping the samples found so far.
            if (size > end - data)
                return;
            if (h.startsWith("LIST"))
                walkMovi(data + 4, data + size, s, depth + 1);
            else if (h.startsWith(m_videoChunk) && (h[2] == 'd') && (h[3] == 'b' || h[3] == 'c'))
                s->samples.push_back({data, quint32(size), true});
            // Skips the padding byte after an odd-sized chunk.
            pos = data + size + (size & 1);
        }
    }

    bool readStdIndex(qint64 offset, quint32 length, AviStructure *s)
    {
        // kMaxIndexBytes bounds the allocation before any read.
        if (length > kMaxIndexBytes)
            return fail(QStringLiteral("a standard index too large to be real"));
        QByteArray c;
        // The standard index header is 32 bytes and begins with "ix".
        if (length < 32 || !read(offset, length, &c) || !c.startsWith("ix"))
            return fail(QStringLiteral("a damaged standard index"));
        const quint16 longsPerEntry = u16(c.constData() + 8);
        const quint8 type = quint8(c[11]);
        const quint32 entries = u32(c.constData() + 12);
        const quint64 base = u64(c.constData() + 20);
        // Entries must be two 32-bit words, and they must fit after the header.
        if (type != 1 || longsPerEntry != 2 || qint64(entries) * 8 > qint64(length) - 32)
            return fail(QStringLiteral("a damaged standard index"));
        for (quint32 i = 0; i < entries; ++i) {
            const char *e = c.constData() + 32 + 8 * i;
            const quint32 rel = u32(e);
            // The top bit of the size word marks a frame that is not a key frame. For 0x80001000,
            // the size is 0x1000 and key is false.
            const quint32 size = u32(e + 4) & 0x7fffffffu;
            // Offsets are relative to the index's base and point at the chunk's data, not its
            // header.
            const qint64 at = qint64(base) + rel;
            if (at < 0 || at > m_size || size > m_size - at)
                return fail(QStringLiteral("an index entry points past the file"));
            s->samples.push_back({at, size, (u32(e + 4) & 0x80000000u) == 0});
        }
        return true;
    }

    bool readIdx1(AviStructure *s)
    {
        // Rounds down to whole 16-byte entries: 100 bytes become 96, which is 6 entries.
        m_idx1Size -= m_idx1Size % 16;
        if (m_idx1Size > kMaxIndexBytes)
            return fail(QStringLiteral("an index too large to be real"));
        QByteArray c;
        if (!read(m_idx1At, m_idx1Size, &c))
            return false;
        const qint64 n = m_idx1Size / 16;
        // Offsets count from the "movi" type, or (some writers) from the file's start: the
        // first video entry decides, by where a chunk with its name stands.
        qint64 base = m_moviAt;
        // Only the first video entry is probed. If the bytes at movi plus its offset spell that
        // entry's chunk id, offsets count from movi. Otherwise, or without a movi list, they count
        // from the file's start and base becomes 0.
        for (qint64 i = 0; i < n; ++i) {
            const char *e = c.constData() + 16 * i;
            if (e[2] != 'd' || (e[3] != 'b' && e[3] != 'c'))
                continue;
            const qint64 relative = m_moviAt + u32(e + 8);
            QByteArray at;
            base = m_moviAt >= 0 && relative + 4 <= m_size && read(relative, 4, &at) && at == QByteArray(e, 4) ? m_moviAt : 0;
            break;
        }
        for (qint64 i = 0; i < n; ++i) {
            const char *e = c.constData() + 16 * i;
            if (e[2] != 'd' || (e[3] != 'b' && e[3] != 'c'))
                continue; // sound and other streams
            // Adds 8 to skip the chunk's id and size, so the sample points at its data.
            const qint64 at = base + qint64(u32(e + 8)) + 8;
            const quint32 size = u32(e + 12);
            if (at < 0 || at > m_size || size > m_size - at)
                return fail(QStringLiteral("an index entry points past the file"));
            // Bit 0x10 of the entry's flags marks a key frame.
            s->samples.push_back({at, size, (u32(e + 4) & 0x10u) != 0});
        }
        return true;
    }

    QFile &m_file;
    qint64 m_size;
    QString *m_error;
    bool m_inVideoStream = false;
    bool m_cut = false;
    int m_streams = 0;
    // Stays "00" until a video stream header sets the number of the first video stream.
    QByteArray m_videoChunk = "00";
    std::vector<std::pair<qint64, qint64>> m_movis; // data ranges of the movi lists
    // Stays -1 when no movi list was found, which readIdx1 treats as offsets from the file's
    // start.
    qint64 m_moviAt = -1;
    qint64 m_idx1At = -1, m_idx1Size = 0;
    std::vector<std::pair<qint64, quint32>> m_superIndex;
};

} // namespace

// error may be null. Open failures pass through as they come, and parse failures are prefixed with
// the path.
std::optional<AviStructure> readAviStructure(const QString &path, QString *error)
{
    QString why;
    QFile file;
    qint64 size = 0;
    if (!ov::platform::openRegularFile(path, std::numeric_limits<qint64>::max(), &file, &size, &why)) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    AviStructure s;
    // The reader writes into why, so only one message, prefixed once, reaches the caller.
    Reader reader(file, size, &why);
    if (!reader.parse(&s)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, why);
        return std::nullopt;
    }
    return s;
}

} // namespace ov::video

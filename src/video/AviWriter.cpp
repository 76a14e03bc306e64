/*
 * Writes a series of BMP files as one uncompressed 8-bit AVI whose pixels are mapped onto a fixed
 * halftone palette. writeAviFile first checks every frame's BMP header, then planLayout decides
 * whether a single AVI 1.0 form fits below the size limit or the frames must be split over OpenDML
 * forms, and every offset and size is computed before a byte is written. FramePipeline decodes and
 * maps frames on worker threads into a ring of slots while the writing loop takes them in order
 * and streams headers, sample chunks and indexes into a temporary sibling file. That file is then
 * read back with readAviStructure, each frame's CRC is compared, and only then is it committed
 * over the target.
 */
#include "video/AviWriter.h"

#include "formats/BmpCodec.h"
#include "formats/ByteIo.h"
#include "formats/ExactPaletteMapper.h"
#include "formats/PixelFormat.h"
#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"
#include "video/AviStructure.h"

#include <QFile>
#include <QPainter>

#include <libdeflate.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace ov::video {

namespace {

// The strf payload: a 40-byte BITMAPINFOHEADER followed by 256 four-byte palette entries.
constexpr int kFormatSize = 40 + 4 * 256;
// The same bit value serves as the avih flag and as the idx1 key-frame flag.
constexpr quint32 kKeyFrame = 0x10;
constexpr int kMaxSide = 32767; // the stream header's frame rectangle is 16-bit

using ov::formats::put16;
using ov::formats::put32;

// Low 32 bits first, as the 64-bit offsets in the OpenDML indexes are stored.
void put64(QByteArray &b, quint64 v)
{
    put32(b, quint32(v));
    put32(b, quint32(v >> 32));
}
// Appends exactly four bytes; every id passed here is a four-character literal.
void fourcc(QByteArray &b, const char *id)
{
    b.append(id, 4);
}

// The width and height a BMP file's header states; nullopt when it is no BMP.
std::optional<QSize> bmpSize(const QString &path, QString *error)
{
    QFile file;
    qint64 size = 0;
    if (!ov::platform::openRegularFile(path, std::numeric_limits<qint64>::max(), &file, &size, error))
        return std::nullopt;
    // 26 bytes cover the 14-byte file header, the info header's size field and both dimensions of
    // either header kind.
    const QByteArray h = file.read(26);
    if (h.size() < 26 || !h.startsWith("BM")) {
        *error = QStringLiteral("%1 is not a bitmap").arg(path);
        return std::nullopt;
    }
    const auto *p = reinterpret_cast<const uchar *>(h.constData());
    const quint32 headerSize = quint32(p[14]) | quint32(p[15]) << 8 | quint32(p[16]) << 16 | quint32(p[17]) << 24;
    qint64 w, hgt;
    // A 12-byte core header stores unsigned 16-bit dimensions; larger headers store signed 32-bit
    // ones, where a negative height only means top-down rows, so its magnitude is taken.
    if (headerSize == 12) {
        w = p[18] | p[19] << 8;
        hgt = p[20] | p[21] << 8;
    } else {
        w = qint32(quint32(p[18]) | quint32(p[19]) << 8 | quint32(p[20]) << 16 | quint32(p[21]) << 24);
        hgt = qint32(quint32(p[22]) | quint32(p[23]) << 8 | quint32(p[24]) << 16 | quint32(p[25]) << 24);
        hgt = hgt < 0 ? -hgt : hgt;
    }
    // A 40000-pixel-wide bitmap, for instance, is refused here, before the output file exists.
    if (w < 1 || hgt < 1 || w > kMaxSide || hgt > kMaxSide) {
        *error = QStringLiteral("%1 states a size of %2 x %3").arg(path).arg(w).arg(hgt);
        return std::nullopt;
    }
    return QSize(int(w), int(hgt));
}

// Where everything goes, computed before the first byte is written.
struct Layout
{
    // stride is a row's bytes at one byte per pixel, padded to a multiple of four; imageSize,
    // stride times height, is the size of every sample.
    int width = 0, height = 0, stride = 0;
    quint32 imageSize = 0;
    int frames = 0;
    bool openDml = false;
    // Sums to frames; a single entry when openDml is false.
    std::vector<int> formFrames; // frames per RIFF form
};

// Size of the hdrl LIST's payload, counting the "hdrl" type but not the LIST's own 8-byte head.
// Plain: strl = 4 + 64 + 1072 = 1140 and hdrl = 4 + 64 + 1148 = 1216; OpenDML with 2 forms: strl
// grows by 8 + 24 + 32 to 1204 and hdrl is 4 + 64 + 1212 + 268 = 1548.
qint64 hdrlSize(bool openDml, int forms)
{
    // "hdrl", avih, LIST strl ("strl", strh, strf[, indx]) [, LIST odml ("odml", dmlh)]
    qint64 strl = 4 + (8 + 56) + (8 + kFormatSize) + (openDml ? 8 + 24 + 16 * qint64(forms) : 0);
    return 4 + (8 + 56) + (8 + strl) + (openDml ? 8 + 4 + 8 + 248 : 0);
}

std::optional<Layout> planLayout(int width, int height, int frames, qint64 limit)
{
    Layout l;
    l.width = width;
    l.height = height;
    l.stride = dibStride(width);
    l.imageSize = quint32(qint64(l.stride) * height);
    l.frames = frames;
    const qint64 sample = 8 + qint64(l.imageSize);
    // Plain AVI 1.0 when everything fits into one form.
    const qint64 plain = 12 + 8 + hdrlSize(false, 1) + 12 + sample * frames + 8 + 16 * qint64(frames);
    if (plain < limit) {
        l.formFrames = {frames};
        return l;
    }
    l.openDml = true;
    int forms = 1;
    // The first form's header holds one indx entry per form, so how many frames fit in it depends
    // on the form count, which in turn depends on that split; the loop repeats until the count it
    // assumed is the count it gets.
    for (int round = 0; round < 64; ++round) {
        // First form: RIFF and hdrl heads, hdrl, movi head, the ix00 chunk's 32 fixed bytes and
        // idx1's head; each frame adds its sample, an 8-byte ix00 entry and a 16-byte idx1 entry.
        // The - 1 keeps every form strictly below limit, as plain < limit does.
        const qint64 firstFixed = 12 + 8 + hdrlSize(true, forms) + 12 + 32 + 8;
        const qint64 first = (limit - 1 - firstFixed) / (sample + 8 + 16);
        // Later AVIX forms: RIFF head, movi head and ix00's fixed part; each frame adds its sample
        // and an 8-byte entry, with no idx1.
        const qint64 later = (limit - 1 - (12 + 12 + 32)) / (sample + 8);
        if (first < 1 || later < 1)
            return std::nullopt;
        std::vector<int> split;
        qint64 left = frames;
        // The first form is filled, the rest go in later forms: with first 4 and later 5, 10
        // frames split as 4, 5, 1.
        split.push_back(int(std::min<qint64>(left, first)));
        left -= split.back();
        while (left > 0) {
            split.push_back(int(std::min<qint64>(left, later)));
            left -= split.back();
        }
        if (int(split.size()) == forms) {
            l.formFrames = split;
            return l;
        }
        forms = int(split.size());
    }
    return std::nullopt;
}

// The header of the first form up to the movi list, with every size final.
QByteArray headerBytes(const Layout &l, int fps, qint64 firstFormSize, const std::vector<std::pair<qint64, quint32>> &stdIndexes)
{
    const int forms = int(l.formFrames.size());
    QByteArray b;
    fourcc(b, "RIFF");
    // The RIFF size excludes its own 8-byte head; firstFormSize comes from writeAviFile's plan and
    // includes idx1.
    put32(b, quint32(firstFormSize - 8));
    fourcc(b, "AVI ");
    fourcc(b, "LIST");
    put32(b, quint32(hdrlSize(l.openDml, forms)));
    fourcc(b, "hdrl");
    fourcc(b, "avih");
    put32(b, 56);
    // Integer division: 30 fps gives 33333.
    put32(b, quint32(1000000 / fps));                       // microseconds per frame
    // Clamped so large frames at high rates do not overflow the 32-bit field.
    put32(b, quint32(std::min<qint64>(qint64(l.imageSize) * fps, 0xffffffffLL))); // max bytes per second
    put32(b, 0);                                            // padding granularity
    put32(b, kKeyFrame);                                    // AVIF_HASINDEX
    // With OpenDML this counts only the first form's frames; dmlh below carries the total.
    put32(b, quint32(l.formFrames.front()));                // frames in this form
    put32(b, 0);                                            // initial frames
    put32(b, 1);                                            // streams
    put32(b, l.imageSize);                                  // suggested buffer size
    put32(b, quint32(l.width));
    put32(b, quint32(l.height));
    for (int i = 0; i < 4; ++i)
        put32(b, 0);
    fourcc(b, "LIST");
    // Must equal the strl size that hdrlSize counts, or every later offset shifts.
    put32(b, quint32(4 + (8 + 56) + (8 + kFormatSize) + (l.openDml ? 8 + 24 + 16 * forms : 0)));
    fourcc(b, "strl");
    fourcc(b, "strh");
    put32(b, 56);
    fourcc(b, "vids");
    put32(b, 0); // no codec: uncompressed
    put32(b, 0); // flags
    put16(b, 0); // priority
    put16(b, 0); // language
    put32(b, 0); // initial frames
    put32(b, 1); // scale
    // With scale 1, rate / scale is exactly fps.
    put32(b, quint32(fps));
    put32(b, 0); // start
    put32(b, quint32(l.frames));
    put32(b, l.imageSize);
    put32(b, 0); // quality
    put32(b, 0); // sample size
    put16(b, 0);
    put16(b, 0);
    // The frame rectangle, 0, 0, width, height, in 16-bit fields.
    put16(b, quint16(l.width));
    put16(b, quint16(l.height));
    fourcc(b, "strf");
    put32(b, kFormatSize);
    put32(b, 40);
    put32(b, quint32(l.width));
    put32(b, quint32(l.height)); // positive: rows bottom-up
    put16(b, 1);
    // 8 bits per pixel and 256 colours, matching the palette that follows.
    put16(b, 8);
    put32(b, 0); // BI_RGB
    put32(b, l.imageSize);
    put32(b, 0);
    put32(b, 0);
    put32(b, 256);
    put32(b, 0);
    // Each entry is blue, green, red and a reserved zero; this is the same halftone palette
    // prepareFrame maps pixels onto.
    for (const QRgb c : ov::formats::halftonePalette()) {
        const char entry[4] = {char(qBlue(c)), char(qGreen(c)), char(qRed(c)), 0};
        b.append(entry, 4);
    }
    // Super index: one 16-byte entry per form giving the absolute offset and size of that form's
    // ix00 chunk and its frame count, all planned before writing, so the header never needs
    // patching afterwards.
    if (l.openDml) {
        fourcc(b, "indx");
        put32(b, quint32(24 + 16 * forms));
        put16(b, 4); // longs per entry
        b.append(char(0)); // sub type
        b.append(char(0)); // AVI_INDEX_OF_INDEXES
        put32(b, quint32(forms));
        fourcc(b, "00db");
        for (int i = 0; i < 3; ++i)
            put32(b, 0);
        for (int f = 0; f < forms; ++f) {
            put64(b, quint64(stdIndexes[f].first));
            put32(b, stdIndexes[f].second);
            put32(b, quint32(l.formFrames[f]));
        }
        fourcc(b, "LIST");
        // dmlh: the total frame count followed by zero padding to 248 bytes.
        put32(b, 4 + 8 + 248);
        fourcc(b, "odml");
        fourcc(b, "dmlh");
        put32(b, 248);
        put32(b, quint32(l.frames));
        b.append(QByteArray(244, 0));
    }
    return b;
}

// One frame made ready: its rows as halftone indices, bottom-up, padded.
struct Prepared
{
    // sample holds padded bottom-up rows; crc is taken from it on the worker for the read-back
    // check; a non-empty error means sample is unusable; ready tells take the slot is filled.
    QByteArray sample;
    quint32 crc = 0;
    QString error;
    bool ready = false;
};

// Returns an empty array with error set when the file cannot be read or memory runs out.
QByteArray prepareFrame(const QString &path, const Layout &l, QString *error)
{
    QImage image;
    ov::formats::PixelFormat format;
    if (!ov::formats::readBmpFile(path, &image, &format, error))
        return {};
    // RGB32 lets each scan line be read as QRgb values by mapRow.
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    // Only the first frame sets the movie's size; a 320 x 200 frame in a 640 x 480 movie scales to
    // 640 x 400 and sits (480 - 400) / 2 = 40 rows down.
    if (image.width() != l.width || image.height() != l.height) {
        // Scaled to fit, aspect kept, centred on black.
        QImage canvas(l.width, l.height, QImage::Format_RGB32);
        canvas.fill(Qt::black);
        const QImage scaled = image.scaled(l.width, l.height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter p(&canvas);
        p.drawImage((l.width - scaled.width()) / 2, (l.height - scaled.height()) / 2, scaled);
        p.end();
        image = canvas;
    }
    // A failed allocation during conversion or scaling leaves a null image.
    if (image.isNull()) {
        *error = QStringLiteral("%1: not enough memory").arg(path);
        return {};
    }
    QByteArray sample(qsizetype(l.imageSize), Qt::Uninitialized);
    const auto &mapper = ov::formats::ExactPaletteMapper::halftone();
    // thread_local: each worker thread has its own cache, not shared with the others.
    thread_local ov::formats::ExactPaletteMapper::Cache cache;
    for (int y = 0; y < l.height; ++y) {
        // Image row y goes to sample row height - 1 - y, because the positive height in the format
        // header means bottom-up rows.
        uchar *row = reinterpret_cast<uchar *>(sample.data()) + qsizetype(l.height - 1 - y) * l.stride;
        mapper.mapRow(reinterpret_cast<const QRgb *>(image.constScanLine(y)), row, l.width, cache);
        // Zeroed padding makes the sample, and so its CRC, depend only on the image; width 33 has
        // stride 36 and 3 padding bytes.
        std::fill(row + l.width, row + l.stride, uchar(0));
    }
    return sample;
}

// Frames decoded and mapped on worker threads, handed to the writer in order; at most
// `window` frames wait at any time, so memory stays at a few frames.
class FramePipeline
{
public:
    // Twice as many slots as threads, at least two; frame k always uses slot k mod slots. Workers
    // start at once and keep references to frames and layout, which must outlive the pipeline.
    FramePipeline(const QStringList &frames, const Layout &layout, int threads)
        : m_frames(frames), m_layout(layout), m_slots(size_t(std::max(2, threads * 2)))
    {
        for (int t = 0; t < threads; ++t)
            m_workers.emplace_back([this] { work(); });
    }
    ~FramePipeline()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        for (std::thread &t : m_workers)
            t.join();
    }

    // Frame k, waiting for it; afterwards its slot is free for frame k + window.
    Prepared take(int k)
    {
        std::unique_lock lock(m_mutex);
        Prepared &slot = m_slots[size_t(k) % m_slots.size()];
        // Waits for the slot to be filled. take must be called for k = 0, 1, 2, ... in order:
        // m_taken only moves forward and each slot holds one frame at a time.
        m_changed.wait(lock, [&] { return slot.ready; });
        Prepared out = std::move(slot);
        slot = Prepared();
        // This lets workers claim frames up to k + slots: with 4 slots, after frame 0 is taken a
        // worker may start frame 4.
        m_taken = k + 1;
        m_changed.notify_all();
        return out;
    }

private:
    void work()
    {
        // Claims a frame under the lock, prepares it unlocked so several frames decode in
        // parallel, and stores it under the lock again.
        for (;;) {
            int k;
            {
                std::unique_lock lock(m_mutex);
                // A worker may claim frame k only while k is less than slots beyond the oldest
                // frame not yet taken, so the slot it fills has already been emptied by take.
                m_changed.wait(lock, [&] { return m_stop || (m_next < m_frames.size() && m_next < m_taken + int(m_slots.size())); });
                if (m_stop)
                    return;
                k = m_next++;
            }
            Prepared p;
            p.sample = prepareFrame(m_frames[k], m_layout, &p.error);
            // A failed frame gets no CRC; the writing loop stops at its error.
            if (p.error.isEmpty())
                p.crc = libdeflate_crc32(0, p.sample.constData(), size_t(p.sample.size()));
            p.ready = true;
            {
                std::lock_guard lock(m_mutex);
                m_slots[size_t(k) % m_slots.size()] = std::move(p);
            }
            m_changed.notify_all();
        }
    }

    // References to the caller's list and layout, held for the pipeline's lifetime.
    const QStringList &m_frames;
    const Layout &m_layout;
    std::vector<Prepared> m_slots;
    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_next = 0;
    int m_taken = 0;
    bool m_stop = false;
};

bool writeAll(QFile &file, const char *data, qint64 n)
{
    // True only when every byte was written.
    return file.write(data, n) == n;
}

} // namespace

int dibStride(int width)
{
    // Bytes per row at 8 bits per pixel, rounded up to four: width 33 gives ((264 + 31) / 32) * 4
    // = 36.
    return ((width * 8 + 31) / 32) * 4;
}

// On any failure r has ok false and an error, and failedFrame names the frame at fault where there
// is one; the target is replaced only after the read-back passes.
AviWriteResult writeAviFile(const QStringList &frames, const QString &target, const AviWriteOptions &options,
                            const AviWriteProgress &progress)
{
    AviWriteResult r;
    if (frames.isEmpty()) {
        r.error = QStringLiteral("no frame files");
        return r;
    }
    // An early check only; commitTemporarySibling receives options.replace again at the end.
    if (!options.replace && QFile::exists(target)) {
        r.error = QStringLiteral("%1 exists already").arg(target);
        return r;
    }
    // Rates outside 1 to 100 are clamped, which also keeps 1000000 / fps in headerBytes from
    // dividing by zero.
    const int fps = std::clamp(options.framesPerSecond, 1, 100);

    // Every header first: a frame that is no bitmap stops everything before a byte is written.
    QSize size;
    for (int k = 0; k < frames.size(); ++k) {
        QString why;
        const std::optional<QSize> s = bmpSize(frames[k], &why);
        if (!s) {
            r.error = why;
            r.failedFrame = k;
            return r;
        }
        if (k == 0)
            size = *s;
        if (progress.checking)
            progress.checking(k + 1, int(frames.size()));
    }
    const std::optional<Layout> planned = planLayout(size.width(), size.height(), int(frames.size()), options.riffLimit);
    if (!planned) {
        r.error = QStringLiteral("frames of %1 x %2 are too large").arg(size.width()).arg(size.height());
        return r;
    }
    const Layout &l = *planned;
    // A sample chunk: 8-byte head plus the image.
    const qint64 sample = 8 + qint64(l.imageSize);
    const int forms = int(l.formFrames.size());

    // Positions: every form's start, movi list and standard index.
    const qint64 header = 12 + 8 + hdrlSize(l.openDml, forms);
    std::vector<qint64> formStart(forms), formSize(forms), moviStart(forms), stdIndexAt(forms);
    std::vector<std::pair<qint64, quint32>> stdIndexes(forms);
    qint64 pos = 0;
    // Per form: its 12-byte RIFF head or, for the first, the whole header; the movi list with its
    // head, samples and, with OpenDML, the ix00 chunk; for the first form also idx1. Two 640 x 480
    // frames, plain: sample 307208, header 1236, movi 614428, form 1236 + 614428 + 40 = 615704.
    for (int f = 0; f < forms; ++f) {
        formStart[f] = pos;
        const qint64 n = l.formFrames[f];
        const qint64 lead = f == 0 ? header : 12;
        moviStart[f] = pos + lead;
        const qint64 ix = l.openDml ? 32 + 8 * n : 0;
        const qint64 movi = 12 + sample * n + ix;
        // Right after the last sample, where the writing loop puts ix00; these offsets and sizes
        // fill the indx entries in the header.
        stdIndexAt[f] = moviStart[f] + 12 + sample * n;
        stdIndexes[f] = {stdIndexAt[f], quint32(ix)};
        formSize[f] = lead + movi + (f == 0 ? 8 + 16 * n : 0);
        pos += formSize[f];
    }
    const qint64 total = pos;

    ov::platform::TemporarySibling tmp;
    QString why;
    if (!ov::platform::createTemporarySibling(target, &tmp, &why)) {
        r.error = why;
        return r;
    }
    QFile out;
    if (!out.open(tmp.fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        ov::platform::discardTemporarySibling(&tmp);
        r.error = QStringLiteral("cannot write %1").arg(target);
        return r;
    }
    // Closes and discards the temporary file, so any failure leaves the target as it was.
    const auto fail = [&](const QString &message, int frame = -1) {
        out.close();
        ov::platform::discardTemporarySibling(&tmp);
        r.error = message;
        r.failedFrame = frame;
        return r;
    };

    // One CRC per frame, kept for the read-back comparison.
    std::vector<quint32> crcs(size_t(frames.size()));
    {
        // threads of zero or less means one per hardware thread, at least one.
        const int threads = options.threads > 0 ? options.threads : std::max(1, int(std::thread::hardware_concurrency()));
        // The pipeline lives only in this block; leaving it, by return or normally, joins every
        // worker.
        FramePipeline pipeline(frames, l, threads);
        int k = 0;
        for (int f = 0; f < forms; ++f) {
            QByteArray lead;
            if (f == 0) {
                lead = headerBytes(l, fps, formSize[0], stdIndexes);
            } else {
                fourcc(lead, "RIFF");
                put32(lead, quint32(formSize[f] - 8));
                fourcc(lead, "AVIX");
            }
            const qint64 n = l.formFrames[f];
            fourcc(lead, "LIST");
            // The movi list holds its type, the samples and, with OpenDML, the ix00 chunk at its
            // end.
            put32(lead, quint32(4 + sample * n + (l.openDml ? 32 + 8 * n : 0)));
            fourcc(lead, "movi");
            // Each form must start exactly where the plan put it; otherwise the offsets already
            // written in the header would be wrong, so writing stops.
            if (out.pos() != formStart[f] || !writeAll(out, lead.constData(), lead.size()))
                return fail(QStringLiteral("cannot write %1: %2").arg(target, out.errorString()));
            QByteArray chunkHead;
            fourcc(chunkHead, "00db");
            put32(chunkHead, l.imageSize);
            for (qint64 i = 0; i < n; ++i, ++k) {
                // Blocks until frame k is ready; k runs on across forms, so frames stay in file
                // order.
                Prepared p = pipeline.take(k);
                if (!p.error.isEmpty())
                    return fail(p.error, k);
                crcs[size_t(k)] = p.crc;
                if (!writeAll(out, chunkHead.constData(), 8) || !writeAll(out, p.sample.constData(), p.sample.size()))
                    return fail(QStringLiteral("cannot write frame %1 (%2): %3").arg(k).arg(frames[k], out.errorString()), k);
                if (progress.writing)
                    progress.writing(k + 1, int(frames.size()));
            }
            QByteArray index;
            if (l.openDml) {
                // Standard index: its base offset is the movi LIST's start, and each entry points
                // past the 8-byte chunk head, so the second frame is at 12 + sample + 8.
                fourcc(index, "ix00");
                put32(index, quint32(24 + 8 * n));
                put16(index, 2);     // longs per entry
                index.append(char(0));
                index.append(char(1)); // AVI_INDEX_OF_CHUNKS
                put32(index, quint32(n));
                fourcc(index, "00db");
                put64(index, quint64(moviStart[f]));
                put32(index, 0);
                for (qint64 i = 0; i < n; ++i) {
                    put32(index, quint32(12 + i * sample + 8)); // the data, after the chunk's head
                    put32(index, l.imageSize);               // key frame: top bit clear
                }
            }
            if (f == 0) {
                // Only the first form gets idx1, whose offsets put the first chunk at 4.
                fourcc(index, "idx1");
                put32(index, quint32(16 * n));
                for (qint64 i = 0; i < n; ++i) {
                    fourcc(index, "00db");
                    put32(index, kKeyFrame);
                    put32(index, quint32(4 + i * sample)); // from the "movi" type
                    put32(index, l.imageSize);
                }
            }
            if (!writeAll(out, index.constData(), index.size()))
                return fail(QStringLiteral("cannot write %1: %2").arg(target, out.errorString()));
        }
    }
    // The file must end exactly at the planned size.
    if (!out.flush() || out.pos() != total)
        return fail(QStringLiteral("cannot write %1: %2").arg(target, out.errorString()));
    out.close();
    // The read-back below still reads tmp.path; the target is replaced only by the commit after it
    // passes.
    if (!ov::platform::finishTemporarySibling(&tmp, target, &why)) {
        ov::platform::discardTemporarySibling(&tmp);
        r.error = why;
        return r;
    }

    // Read back: what a player will find.
    const std::optional<AviStructure> back = readAviStructure(tmp.path, &why);
    QString wrong;
    // The headers read back must state the rate, frame count, size and format length written, and
    // the index must list one sample per frame.
    if (!back)
        wrong = why;
    else if (back->fccType != "vids" || back->rate != quint32(fps) || back->length != quint32(frames.size())
             || back->width != quint32(l.width) || back->height != quint32(l.height) || back->format.size() != kFormatSize
             || back->samples.size() != size_t(frames.size()))
        wrong = QStringLiteral("the headers or the index read back differ");
    if (wrong.isEmpty()) {
        QFile in(tmp.path);
        if (!in.open(QIODevice::ReadOnly))
            wrong = in.errorString();
        // Each stored offset points at a sample's data, so the seek goes 8 bytes back and the read
        // covers the chunk head and the data; the head must be "00db" and the data's CRC must
        // equal the one taken before writing.
        QByteArray buffer(qsizetype(l.imageSize) + 8, Qt::Uninitialized);
        for (size_t k = 0; wrong.isEmpty() && k < back->samples.size(); ++k) {
            const AviSample &s = back->samples[k];
            if (s.size != l.imageSize || !s.key || !in.seek(s.offset - 8) || in.read(buffer.data(), buffer.size()) != buffer.size()
                || !buffer.startsWith("00db")
                || libdeflate_crc32(0, buffer.constData() + 8, l.imageSize) != crcs[k])
                wrong = QStringLiteral("frame %1 reads back wrong").arg(k);
        }
    }
    // Any difference discards the temporary file; the target keeps whatever it held.
    if (!wrong.isEmpty()) {
        ov::platform::discardTemporarySibling(&tmp);
        r.error = QStringLiteral("%1: %2").arg(target, wrong);
        return r;
    }
    // options.replace is passed again, so the commit decides whether an existing target may be
    // overwritten.
    if (!ov::platform::commitTemporarySibling(&tmp, target, &why, options.replace)) {
        r.error = why;
        return r;
    }
    r.ok = true;
    r.frames = int(frames.size());
    // The planned size, which the flush check above confirmed.
    r.bytes = total;
    return r;
}

} // namespace ov::video

#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace ov::video {

// The bytes of one row of an 8-bit frame: padded to a multiple of four.
int dibStride(int width);

struct AviWriteOptions
{
    int framesPerSecond = 10; // outside 1 to 100: the nearer bound
    bool replace = false;     // an existing target is replaced only when asked
    // The size each RIFF form stays below. Files that fit into one stay plain AVI 1.0; larger
    // ones get OpenDML "AVIX" forms and indexes. Tests make it small.
    qint64 riffLimit = qint64(1) << 30;
    int threads = 0; // 0: one per core
};

struct AviWriteProgress
{
    std::function<void(int done, int total)> checking; // every frame's header, before writing
    std::function<void(int done, int total)> writing;
};

struct AviWriteResult
{
    bool ok = false;
    QString error;         // names the frame or the cause
    int failedFrame = -1;  // index into the frame list, when a frame was the cause
    int frames = 0;
    qint64 bytes = 0;
};

// Writes the frames (bitmaps, in this order) as one uncompressed 8-bit video stream with the
// halftone colour table, every sample a key frame, rows bottom-up. Frames are read one at a
// time, never all at once; a first pass reads every header, so a bad frame writes nothing.
// A frame of another size than the first is scaled to fit, aspect kept, centred on black.
// The file is written beside the target, synced, read back and checked (headers, every
// index entry against its sample, the samples' checksums), then renamed into place: a
// failure leaves no partial file and the old target untouched.
AviWriteResult writeAviFile(const QStringList &frames, const QString &target, const AviWriteOptions &options,
                            const AviWriteProgress &progress = {});

} // namespace ov::video

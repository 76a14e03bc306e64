#pragma once

#include "video/AviStructure.h"
#include "video/FrameDecoder.h"

#include <QFile>
#include <QImage>

#include <memory>
#include <optional>

namespace ov::video {

// An AVI file opened for its frames: the structure read once, each frame fetched through the
// index and decoded by our own decoder, or by libavcodec for the codecs ours does not take. A frame of a run-length stream is decoded from the
// key frame before it.
class AviReader
{
public:
    // Null with a message for a file that is no AVI we can decode.
    static std::unique_ptr<AviReader> open(const QString &path, QString *error);

    const AviStructure &structure() const { return m_structure; }
    int frameCount() const { return int(m_structure.samples.size()); }
    QSize frameSize() const { return m_decoder->size(); }
    double framesPerSecond() const;

    // Frame k (from 0) as an RGB32 picture; a null picture with a message otherwise.
    QImage frame(int k, QString *error);

private:
    AviReader(QString path, AviStructure s, std::unique_ptr<IFrameDecoder> decoder);
    bool readSample(int k, QByteArray *out, QString *error);

    QString m_path;
    AviStructure m_structure;
    std::unique_ptr<IFrameDecoder> m_decoder;
    QFile m_file;
    int m_last = -1; // the frame the decoder's state holds
    bool m_primed = false;
    QImage m_lastFrame;
};

} // namespace ov::video

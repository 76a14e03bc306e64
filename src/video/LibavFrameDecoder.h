#pragma once

#include "video/FrameDecoder.h"

#include <memory>

namespace ov::video {

struct AviStructure;

// The codecs our own decoder does not take (Motion JPEG, MPEG-4, Cinepak, Microsoft Video 1
// ...), through libavcodec and libswscale. The samples come from our own reader and index,
// so there is no demuxer and no seeking by time: a frame is decoded from the key frame
// before it (at once for codecs whose every frame stands alone).
class LibavFrameDecoder : public IFrameDecoder
{
public:
    // Null with a message when the stream's codec is unknown to the library.
    static std::unique_ptr<LibavFrameDecoder> create(const AviStructure &s, QString *error);
    ~LibavFrameDecoder() override;

    QSize size() const override { return m_size; }
    bool drawsOntoPrevious() const override { return !m_intraOnly; }
    bool decode(const QByteArray &sample, bool keyFrame, QImage *out, QString *error) override;

private:
    LibavFrameDecoder() = default;
    struct Av;
    std::unique_ptr<Av> m_av;
    QSize m_size;
    bool m_intraOnly = false;
};

} // namespace ov::video

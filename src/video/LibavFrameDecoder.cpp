/*
 * Builds a libavcodec decoder from a stream's bitmap header and decodes one sample per call into
 * an opaque RGB32 picture. create chooses the codec by the header's compression tag, falling back
 * to the stream handler. It sets up a context with size, tag and bit depth, and passes any bytes
 * after the 40-byte header as extradata. Av owns the codec context, frame, packet and scaler and
 * frees them together, so each early return in create releases whatever was allocated. decode
 * flushes on key frames, sends one packet, receives one frame and converts it with libswscale.
 */
#include "video/LibavFrameDecoder.h"

#include "formats/ByteIo.h"
#include "formats/Limits.h"
#include "video/AviStructure.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
#include <libavutil/imgutils.h>
}

namespace ov::video {

namespace {

quint32 le32(const QByteArray &b, int at)
{
    return ov::formats::le32(reinterpret_cast<const uchar *>(b.constData() + at));
}

QString avError(int code)
{
    // av_strerror writes a zero-terminated message into the zeroed buffer.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

} // namespace

// The library's free calls accept null pointers, so a partly built Av is freed in the same way as
// a complete one.
struct LibavFrameDecoder::Av
{
    AVCodecContext *codec = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
    SwsContext *scale = nullptr;
    ~Av()
    {
        sws_freeContext(scale);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
    }
};

std::unique_ptr<LibavFrameDecoder> LibavFrameDecoder::create(const AviStructure &s, QString *error)
{
    // The library's own notes would land on our stderr; failures come back as messages.
    av_log_set_level(AV_LOG_QUIET);
    // Only the fields up to offset 16 are read here, so 40 bytes suffice.
    if (s.format.size() < 40) {
        *error = QStringLiteral("the stream format is not a bitmap header");
        return nullptr;
    }
    const qint64 w = qint32(le32(s.format, 4)), h = qint32(le32(s.format, 8));
    const qint64 absH = h < 0 ? -h : h;
    if (!ov::formats::sizeAllowed(w, absH)) {
        *error = QStringLiteral("frames of %1 x %2 pixels are beyond the limits").arg(w).arg(absH);
        return nullptr;
    }
    // The codec by the format's compression tag, else by the stream header's handler.
    const AVCodecTag *const tags[] = {avformat_get_riff_video_tags(), nullptr};
    const quint32 compression = le32(s.format, 16);
    AVCodecID id = av_codec_get_id(tags, compression);
    quint32 tag = compression;
    // The handler is tried only when the compression tag is unknown and the handler holds exactly
    // four bytes.
    if (id == AV_CODEC_ID_NONE && s.fccHandler.size() == 4) {
        tag = le32(s.fccHandler, 0);
        id = av_codec_get_id(tags, tag);
    }
    const AVCodec *codec = id != AV_CODEC_ID_NONE ? avcodec_find_decoder(id) : nullptr;
    if (!codec) {
        *error = QStringLiteral("the video's codec (%1) is not known here")
                     .arg(QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(&compression), 4)));
        return nullptr;
    }
    // The constructor is private, so the object is made with new rather than make_unique.
    std::unique_ptr<LibavFrameDecoder> d(new LibavFrameDecoder);
    d->m_av = std::make_unique<Av>();
    Av &av = *d->m_av;
    av.codec = avcodec_alloc_context3(codec);
    av.frame = av_frame_alloc();
    av.packet = av_packet_alloc();
    if (!av.codec || !av.frame || !av.packet) {
        *error = QStringLiteral("not enough memory for the video decoder");
        return nullptr;
    }
    av.codec->width = int(w);
    av.codec->height = int(absH);
    av.codec->codec_tag = tag;
    av.codec->bits_per_coded_sample = int(le32(s.format, 12) >> 16);
    av.codec->thread_count = 1;             // frame for frame, in order
    av.codec->flags |= AV_CODEC_FLAG_LOW_DELAY; // a picture for every sample
    // Anything after the 40-byte header is the codec's own setup (or a colour table).
    const int extra = int(s.format.size()) - 40;
    if (extra > 0) {
        // The extradata is zeroed and padded as the library requires. The context frees it in
        // avcodec_free_context.
        av.codec->extradata = static_cast<uint8_t *>(av_mallocz(size_t(extra) + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!av.codec->extradata) {
            *error = QStringLiteral("not enough memory for the video decoder");
            return nullptr;
        }
        std::memcpy(av.codec->extradata, s.format.constData() + 40, size_t(extra));
        av.codec->extradata_size = extra;
    }
    if (const int rc = avcodec_open2(av.codec, codec, nullptr); rc < 0) {
        *error = QStringLiteral("the video decoder does not start: %1").arg(avError(rc));
        return nullptr;
    }
    const AVCodecDescriptor *descriptor = avcodec_descriptor_get(id);
    // Codecs marked intra-only decode each frame alone, so drawsOntoPrevious reports false for
    // them.
    d->m_intraOnly = descriptor && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY);
    d->m_size = QSize(int(w), int(absH));
    return d;
}

LibavFrameDecoder::~LibavFrameDecoder() = default;

bool LibavFrameDecoder::decode(const QByteArray &sample, bool keyFrame, QImage *out, QString *error)
{
    Av &av = *m_av;
    // Flushing drops the decoder's reference frames, so a key frame starts afresh.
    if (keyFrame)
        avcodec_flush_buffers(av.codec);
    // The packet owns a padded copy: decoders read a little past the end.
    if (av_new_packet(av.packet, int(sample.size())) < 0) {
        *error = QStringLiteral("not enough memory for the frame");
        return false;
    }
    std::memcpy(av.packet->data, sample.constData(), size_t(sample.size()));
    if (keyFrame)
        av.packet->flags |= AV_PKT_FLAG_KEY;
    // One send is followed by one receive. EAGAIN means the decoder held the sample back without
    // giving a picture, which is reported as an error.
    int rc = avcodec_send_packet(av.codec, av.packet);
    av_packet_unref(av.packet);
    if (rc >= 0)
        rc = avcodec_receive_frame(av.codec, av.frame);
    if (rc < 0) {
        *error = rc == AVERROR(EAGAIN) ? QStringLiteral("the decoder gives no picture for this frame") : avError(rc);
        return false;
    }
    const int w = av.frame->width, h = av.frame->height;
    // The decoded size is checked again, because it can differ from the header's.
    if (!ov::formats::sizeAllowed(w, h) || w <= 0 || h <= 0) {
        av_frame_unref(av.frame);
        *error = QStringLiteral("a decoded frame of %1 x %2 pixels is beyond the limits").arg(w).arg(h);
        return false;
    }
    QImage frame(w, h, QImage::Format_RGB32);
    // The cached context is reused while size and pixel format stay the same. BGRA bytes in memory
    // match Format_RGB32's pixel layout on little-endian machines.
    av.scale = sws_getCachedContext(av.scale, w, h, AVPixelFormat(av.frame->format), w, h, AV_PIX_FMT_BGRA,
                                    SWS_BICUBIC, nullptr, nullptr, nullptr); // as ffmpeg converts by default
    if (frame.isNull() || !av.scale) {
        av_frame_unref(av.frame);
        *error = QStringLiteral("the frame cannot be converted");
        return false;
    }
    uint8_t *dst[4] = {frame.bits(), nullptr, nullptr, nullptr};
    const int dstStride[4] = {int(frame.bytesPerLine()), 0, 0, 0};
    sws_scale(av.scale, av.frame->data, av.frame->linesize, 0, h, dst, dstStride);
    av_frame_unref(av.frame);
    // Opaque, whatever the source said.
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] |= 0xff000000u;
    }
    *out = frame;
    return true;
}

} // namespace ov::video

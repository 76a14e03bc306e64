#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <vector>

namespace ov::video {

// One video stream's decoding: each sample to an RGB32 picture.
class IFrameDecoder
{
public:
    virtual ~IFrameDecoder() = default;
    virtual QSize size() const = 0;
    // Whether a sample depends on the ones before it (then a frame is decoded from the key
    // frame before it on).
    virtual bool drawsOntoPrevious() const = 0;
    // keyFrame: start afresh (the decoder forgets the frames before).
    virtual bool decode(const QByteArray &sample, bool keyFrame, QImage *out, QString *error) = 0;
};

// Our own decoding of the frames the platform's player played: uncompressed bitmaps (1, 4,
// 8, 16, 24 and 32 bits, bit fields, either row order) and RLE8/RLE4, whose frames that are
// no key frames draw onto the frame before them. Frames come out as RGB32 pictures.
class FrameDecoder : public IFrameDecoder
{
public:
    // format: the stream format chunk (a bitmap information header with its colour table).
    explicit FrameDecoder(const QByteArray &format);

    // False (with error()) for a format this decoder does not take; the caller tries another.
    bool usable() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    QSize size() const override { return QSize(m_width, m_height); }
    bool runLength() const { return m_bpp == 4 || m_rle8; }
    // Whether a sample depends on the one before (run-length frames that are no key frames).
    bool drawsOntoPrevious() const override { return runLength(); }

    // Decodes one sample; run-length samples that are not key frames draw onto the last frame
    // decoded. False with a message for damaged data.
    bool decode(const QByteArray &sample, bool keyFrame, QImage *out, QString *error) override;

private:
    QByteArray m_format;
    QString m_error;
    int m_width = 0, m_height = 0, m_bpp = 0;
    quint32 m_compression = 0;
    bool m_rle8 = false;
    QList<QRgb> m_colours;
    std::vector<uchar> m_indices; // run-length state, rows top first
};

} // namespace ov::video

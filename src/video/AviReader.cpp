#include "video/AviReader.h"

#include "platform/RegularFile.h"
#include "video/LibavDecoderFactory.h"

#include <limits>

namespace ov::video {

AviReader::AviReader(QString path, AviStructure s, std::unique_ptr<IFrameDecoder> decoder)
    : m_path(std::move(path)), m_structure(std::move(s)), m_decoder(std::move(decoder))
{
}

std::unique_ptr<AviReader> AviReader::open(const QString &path, QString *error)
{
    std::optional<AviStructure> s = readAviStructure(path, error);
    if (!s)
        return nullptr;
    std::unique_ptr<IFrameDecoder> decoder;
    if (auto own = std::make_unique<FrameDecoder>(s->format); own->usable()) {
        decoder = std::move(own);
    } else {
        QString why;
        decoder = createLibavDecoder(*s, &why);
        if (!decoder) {
            *error = QStringLiteral("%1: %2").arg(path, why);
            return nullptr;
        }
    }
    if (s->samples.empty()) {
        *error = QStringLiteral("%1: the video holds no frame").arg(path);
        return nullptr;
    }
    std::unique_ptr<AviReader> reader(new AviReader(path, std::move(*s), std::move(decoder)));
    qint64 size = 0;
    if (!ov::platform::openRegularFile(path, std::numeric_limits<qint64>::max(), &reader->m_file, &size, error))
        return nullptr;
    return reader;
}

double AviReader::framesPerSecond() const
{
    return m_structure.scale ? double(m_structure.rate) / m_structure.scale : 0.0;
}

bool AviReader::readSample(int k, QByteArray *out, QString *error)
{
    const AviSample &s = m_structure.samples[size_t(k)];
    // A sample larger than any frame of the format could need is damage, not data.
    const qint64 limit = qint64(frameSize().width()) * frameSize().height() * 4 + 4096;
    if (s.size > limit) {
        *error = QStringLiteral("%1: frame %2 is larger than its format allows").arg(m_path).arg(k);
        return false;
    }
    out->resize(s.size);
    if (!m_file.seek(s.offset) || m_file.read(out->data(), s.size) != qint64(s.size)) {
        *error = QStringLiteral("%1: frame %2 cannot be read").arg(m_path).arg(k);
        return false;
    }
    return true;
}

QImage AviReader::frame(int k, QString *error)
{
    if (k < 0 || k >= frameCount()) {
        *error = QStringLiteral("%1 has no frame %2 (frames 0 to %3)").arg(m_path).arg(k).arg(frameCount() - 1);
        return {};
    }
    if (k == m_last)
        return m_lastFrame;
    QImage picture;
    if (!m_decoder->drawsOntoPrevious()) {
        // An empty sample repeats the frame before it: the nearest one with data counts.
        int j = k;
        while (j > 0 && m_structure.samples[size_t(j)].size == 0)
            --j;
        QByteArray sample;
        if (!readSample(j, &sample, error))
            return {};
        if (!m_decoder->decode(sample, true, &picture, error)) {
            *error = QStringLiteral("%1: frame %2: %3").arg(m_path).arg(j).arg(*error);
            return {};
        }
    } else {
        // From the key frame before it, or on from the frame held when that lies between.
        int from = k;
        // Without an index nothing says which are key frames: from the first.
        while (from > 0 && (!m_structure.samples[size_t(from)].key || m_structure.indexRebuilt))
            --from;
        bool fresh = true;
        if (m_last >= from && m_last < k) {
            from = m_last + 1;
            fresh = false;
        } else if (!m_primed && from > 0) {
            // Some codecs carry their stream headers in the first frame only (MPEG-4 in AVI):
            // the decoder sees it once before it starts anywhere else.
            QByteArray first;
            QImage ignored;
            QString ignoredError;
            if (readSample(0, &first, &ignoredError))
                m_decoder->decode(first, true, &ignored, &ignoredError);
        }
        m_primed = true;
        for (int i = from; i <= k; ++i) {
            QByteArray sample;
            if (!readSample(i, &sample, error)) {
                m_last = -1;
                return {};
            }
            const bool key = (m_structure.samples[size_t(i)].key && !m_structure.indexRebuilt) || (fresh && i == from);
            if (!m_decoder->decode(sample, key, &picture, error)) {
                *error = QStringLiteral("%1: frame %2: %3").arg(m_path).arg(i).arg(*error);
                m_last = -1;
                return {};
            }
        }
    }
    m_last = k;
    m_lastFrame = picture;
    return picture;
}

} // namespace ov::video

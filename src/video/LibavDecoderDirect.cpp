// The libavcodec decoder linked in directly, for builds that carry the library themselves
// (the fuzz targets, which instrument our side of it).
#include "video/LibavDecoderFactory.h"

#include "video/LibavFrameDecoder.h"

namespace ov::video {

std::unique_ptr<IFrameDecoder> createLibavDecoder(const AviStructure &s, QString *error)
{
    return LibavFrameDecoder::create(s, error);
}

} // namespace ov::video

/*
 * Exported C entry: builds a decoder for the stream and hands its ownership to the caller.
 */
#include "video/LibavModuleEntry.h"

#include "video/LibavFrameDecoder.h"

extern "C" __attribute__((visibility("default"))) ov::video::IFrameDecoder *
ovCreateLibavDecoder(const ov::video::AviStructure *s, QString *error)
{
    return ov::video::LibavFrameDecoder::create(*s, error).release();
}

#pragma once

// The one entry of the libavcodec module: a new decoder for the stream (owned by the caller),
// or null with *error set.
namespace ov::video {
struct AviStructure;
class IFrameDecoder;
}
class QString;

using OvCreateLibavDecoder = ov::video::IFrameDecoder *(*)(const ov::video::AviStructure *, QString *);
inline constexpr const char kOvCreateLibavDecoderSymbol[] = "ovCreateLibavDecoder";

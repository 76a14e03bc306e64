#pragma once

#include "video/FrameDecoder.h"

#include <memory>

namespace ov::video {

struct AviStructure;

// A decoder for the codecs our own one does not take, through libavcodec. The library sits
// in a module of its own (libovlibav.so) that is loaded at the first such video: linked into
// the program, libavcodec and its hundred libraries would cost every start of it, even
// --version, about 25 ms. Null with a message when the codec is unknown or the module is
// missing.
std::unique_ptr<IFrameDecoder> createLibavDecoder(const AviStructure &s, QString *error);

} // namespace ov::video

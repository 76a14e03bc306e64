/*
 * Looks up the decoder factory in libovlibav.so at call time and wraps what it creates. A failed
 * lookup returns null, with error passed through to the lookup.
 */
#include "video/LibavDecoderFactory.h"

#include "platform/ProgramModule.h"
#include "video/LibavModuleEntry.h"

namespace ov::video {

std::unique_ptr<IFrameDecoder> createLibavDecoder(const AviStructure &s, QString *error)
{
    const auto create = reinterpret_cast<OvCreateLibavDecoder>(
        ov::platform::resolveProgramModule(QStringLiteral("libovlibav.so"), kOvCreateLibavDecoderSymbol, error));
    if (!create)
        return nullptr;
    return std::unique_ptr<IFrameDecoder>(create(&s, error));
}

} // namespace ov::video

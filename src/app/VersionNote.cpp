// The program's version block, carried as an ELF note of owner "Velantic" (type 1), laid out
// as a 32-bit Windows program stores its version resource: the splash window, About and
// the file information read it with the same reader, and `readelf -n` shows it.
#include <cstdint>

namespace {

struct VersionBlock
{
    std::uint16_t length, valueLength, type;
    char16_t key[16];
    std::uint16_t padding;
    std::uint32_t fixed[13];
};

struct VersionNote
{
    std::uint32_t nameBytes, descBytes, noteType;
    char name[12];
    VersionBlock desc;
};

static_assert(sizeof(VersionBlock) == 92, "the block is packed as stored in program files");

constexpr std::uint32_t words(unsigned high, unsigned low) { return (std::uint32_t(high) << 16) | (low & 0xffffu); }

[[gnu::section(".note.velantic.version"), gnu::used, gnu::aligned(4)]]
const VersionNote ovVersionNote = {
    9, sizeof(VersionBlock), 1, "Velantic",
    {sizeof(VersionBlock), 52, 0, u"VS_VERSION_INFO", 0,
     {0xFEEF04BDu, 0x00010000u, words(OV_VERSION_MAJOR, OV_VERSION_MINOR), words(OV_VERSION_PATCH, OV_VERSION_TWEAK),
      words(OV_VERSION_MAJOR, OV_VERSION_MINOR), words(OV_VERSION_PATCH, OV_VERSION_TWEAK),
      0x3fu, 0u, 0x40004u, 1u, 0u, 0u, 0u}}};

} // namespace

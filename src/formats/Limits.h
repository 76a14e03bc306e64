#pragma once

#include <QString>

#include <cstdint>

namespace ov::formats {

// Upper bounds every reader applies before it allocates pixels: no side beyond 65535 and
// no picture beyond 200 million pixels (800 MB at 32 bits), whatever a header claims.
inline constexpr std::int64_t kMaxSide = 65535;
inline constexpr std::int64_t kMaxPixels = 200'000'000;

// Largest file the readers take into memory.
inline constexpr std::int64_t kMaxFileBytes = std::int64_t(1) << 31;

inline bool sizeAllowed(std::int64_t width, std::int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide
        && width * height <= kMaxPixels;
}

inline QString sizeError(std::int64_t width, std::int64_t height)
{
    return QStringLiteral("unsupported picture size %1 x %2").arg(width).arg(height);
}

} // namespace ov::formats

#pragma once

#include <Qt>

#include <optional>

namespace ov::capture {

// The hotkey key choices of the options (HK1 to HK6): "STRG + A", "STRG + B", "STRG + E",
// "STRG + F", "STRG + G", "STRG + H", "STRG + I", "STRG + J", "STRG + K", "STRG + L",
// "STRG + M", "STRG + N", "STRG + T", "STRG + U", "STRG + Y" as indices 0 to 14; 15 also
// means Ctrl+Y; other values choose no key. The modifier is always Ctrl.
inline std::optional<Qt::Key> hotkeyLetter(int choice)
{
    static constexpr Qt::Key kLetters[] = {Qt::Key_A, Qt::Key_B, Qt::Key_E, Qt::Key_F, Qt::Key_G, Qt::Key_H,
                                           Qt::Key_I, Qt::Key_J, Qt::Key_K, Qt::Key_L, Qt::Key_M, Qt::Key_N,
                                           Qt::Key_T, Qt::Key_U, Qt::Key_Y, Qt::Key_Y};
    if (choice < 0 || choice > 15)
        return std::nullopt;
    return kLetters[choice];
}

} // namespace ov::capture

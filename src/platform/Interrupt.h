#pragma once

#include <atomic>

namespace ov::platform {

// Ctrl+C for a command that finishes what is under way: the first interrupt raises the flag
// and puts the default action back, so a second one ends the program at once.
const std::atomic<bool> &catchInterrupt();

// Whether stderr is a terminal (progress is drawn only there).
bool stderrIsTerminal();

} // namespace ov::platform

#pragma once

#include <atomic>

namespace ov::platform {

// Ctrl+C for a command that finishes what is under way: the first interrupt raises the flag
// and puts the default action back, so a second one ends the program at once.
const std::atomic<bool> &catchInterrupt();

// A write past the process's file-size limit fails with an error the writer reports (and
// cleans up after) instead of ending the program.
void failOversizeWrites();

// Whether stderr is a terminal (progress is drawn only there).
bool stderrIsTerminal();

} // namespace ov::platform

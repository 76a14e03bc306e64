#pragma once

namespace ov::app {

class OrvistoApplication;

// The program's start: the single-instance guard, the optional splash, the main window
// and the message loop. Returns the process's exit code.
int RunProgram(OrvistoApplication &app);

} // namespace ov::app

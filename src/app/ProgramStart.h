#pragma once

#include <QStringList>

namespace ov::app {

class OrvistoApplication;

// The program's start: the single-instance guard, the optional splash, the main window
// and the message loop. files: the picture to open first (absolute), handed to a running
// program instead. Returns the process's exit code.
// scan: ProgramRequest::Scan as a number, the capture to run once the window shows (or in the
// running program).
int RunProgram(OrvistoApplication &app, const QStringList &files, int scan = 0);

} // namespace ov::app

#pragma once

namespace ov::capture {

// orvisto32 --capture desktop|active|rect:X,Y,W,H [--delay MS] [--cursor] --out FILE
// Captures without a window and writes FILE in the format of its extension with the save
// settings of the registry. Exit 0 on success, 1 on failure, 2 for a usage error.
int RunCaptureCommand(int argc, char **argv);

} // namespace ov::capture

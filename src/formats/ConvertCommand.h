#pragma once

namespace ov::formats {

// `orvisto32 --convert --to EXT [--out DIR] [--overwrite] [--jobs N] FILE...`
// Converts each file as the conversion matrix does; pairs the matrix lacks go through a
// bitmap. Needs no display. Exit status 0 when all converted, 1 when some failed, 2 for a
// usage error.
int RunConvertCommand(int argc, char **argv);

} // namespace ov::formats

#pragma once

namespace ov::platform {

// For runs that allocate and free picture-sized buffers file after file: keeps freed memory
// in the process for the next file instead of handing every buffer back to the system and
// faulting it in again (that cost more than the decoding for 9 MB bitmaps). Call once before
// such a run; releaseFreeMemory() hands the unused part back after it.
void reuseLargeBuffers();
void releaseFreeMemory();

} // namespace ov::platform

#include "MemoryTuning.h"

#include <malloc.h>

namespace ov::platform {

void reuseLargeBuffers()
{
    // Buffers up to 256 MB come from the heap, and the heap is not trimmed after each free.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
}

void releaseFreeMemory()
{
    malloc_trim(0);
}

} // namespace ov::platform

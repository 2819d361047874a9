#include "platform/memory_reuse.h"

#include <malloc.h>

void KeepFreedMemoryForReuse() {
    // Freed memory at the top of the heap stays up to 64 MiB; the heap grows
    // by at least 1 MiB at a time. A failure only leaves the defaults.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TOP_PAD, 1024 * 1024);
    // Setting the two above fixes the size from which a block gets its own
    // mapping at 128 KiB (the library no longer raises it as blocks are
    // freed), and the compressor's largest block is just over that: every
    // member mapped, faulted in and unmapped it again. Such blocks come
    // from the heap as well now.
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
}

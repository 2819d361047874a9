#include "platform/memory_reuse.h"

#include <malloc.h>

void KeepFreedMemoryForReuse() {
    // Freed memory at the top of the heap stays up to 64 MiB; the heap grows
    // by at least 1 MiB at a time. A failure only leaves the defaults.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TOP_PAD, 1024 * 1024);
}

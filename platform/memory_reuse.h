#pragma once

// Keeps memory the program frees for its next allocations instead of giving
// it back to the system at once. The archivers set up and drop a compressor
// state of a few hundred KiB per member; given back each time, every member
// paid for fresh zeroed pages (page faults) that it then cleared again.
void KeepFreedMemoryForReuse();

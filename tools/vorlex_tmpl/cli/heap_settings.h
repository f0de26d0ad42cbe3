// How the program's heap treats memory it frees.
#pragma once

// The C library's allocator is told to keep freed memory for reuse: blocks
// up to 32 MiB come from the heap (not from mappings of their own, which
// are unmapped when freed) and up to 64 MiB of free memory at its top stay
// with the process. One analysis builds and drops large tables one after
// the other (the store's pages, the keyword sets of the analyzer and of the
// explanation); without this each of them faults in fresh pages. To be
// called first in main, before anything allocates.
void KeepFreedMemoryForReuse();

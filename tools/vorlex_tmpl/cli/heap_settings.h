// How the program's heap treats memory it frees.
#pragma once

// The C library's allocator is told to keep freed memory for reuse: blocks
// up to 4 MiB come from the heap (not from mappings of their own, which are
// unmapped when freed), and up to 8 MiB of free memory at the top of each
// heap stay with the process. One analysis builds and drops large tables
// one after the other (the store's pages, the keyword sets of the analyzer
// and of the explanation); by default the allocator raises these limits
// only as it goes, and each table faults in fresh pages. The limits stay
// small so that a batch's many heaps (one per worker) keep little. To be
// called first in main, before anything allocates.
void KeepFreedMemoryForReuse();

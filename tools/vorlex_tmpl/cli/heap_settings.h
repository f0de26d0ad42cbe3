// How the program's heap treats memory it frees.
#pragma once

// The C library's allocator is told to keep freed memory for reuse: blocks
// up to 4 MiB come from the heap (not from mappings of their own, which are
// unmapped when freed), and up to 12 MiB of free memory at the top of each
// heap stay with the process. One analysis builds and drops large tables
// one after the other (the store's pages, the keyword sets of the analyzer
// and of the explanation); by default the allocator raises these limits
// only as it goes, and each table faults in fresh pages. The limits stay
// small so that a batch's many heaps (one per worker) keep little. To be
// called first in main, before anything allocates.
void KeepFreedMemoryForReuse();

// The first 10 MiB of the heap are offered to the kernel for huge pages
// (madvise): what one analysis allocates then faults in 2 MiB at a time
// instead of 4 KiB, which on a virtual machine costs far more page by page.
// Memory the program never touches stays unbacked. To be called after
// KeepFreedMemoryForReuse.
void BackTheHeapWithHugePages();

// The task allocator: memory that one side allocates and the other frees
// (shell item lists and other results handed to a caller). It is the C
// heap, so any library of the process may free what another allocated.
#pragma once

#include <cstddef>

void* CoTaskMemAlloc(std::size_t size);
void* CoTaskMemRealloc(void* block, std::size_t size);
// Null is allowed and does nothing.
void CoTaskMemFree(void* block);

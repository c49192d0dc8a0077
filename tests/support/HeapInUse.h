#pragma once
// The bytes the process holds on the heap now, for tests that show something
// stays bounded. Unlike the resident size it does not count what the
// allocator keeps after a free; a sanitizer keeps a heap of its own.

#include "Sanitized.h"

#include <cstddef>
#include <malloc.h>

#ifdef PELMORA_SANITIZED
#include <sanitizer/allocator_interface.h>
#endif

inline std::size_t HeapInUse()
{
#ifdef PELMORA_SANITIZED
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd; // in the arenas and in chunks of their own
#endif
}

#pragma once
// The bytes the process holds on the heap now, for tests that show something
// stays bounded. Unlike the resident size it does not count what the
// allocator keeps after a free; a sanitizer keeps a heap of its own.

#include <cstddef>
#include <malloc.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PELMORA_SANITIZED_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PELMORA_SANITIZED_HEAP 1
#endif
#ifdef PELMORA_SANITIZED_HEAP
#include <sanitizer/allocator_interface.h>
#endif

inline std::size_t HeapInUse()
{
#ifdef PELMORA_SANITIZED_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd; // in the arenas and in chunks of their own
#endif
}

/*
 * Replaces the global operator new and delete of the program, so that each allocation adds one to
 * a counter kept per thread. The new operators go through CountedAlloc, and AllocScope takes the
 * difference between two readings of ThreadAllocations. Frees do not lower the count, and direct
 * calls to malloc are not seen.
 */
#include "tests/support/AllocCounter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local std::size_t tAllocations = 0;

void* CountedAlloc(std::size_t size, std::size_t align) {
    ++tAllocations;
    if (size == 0) size = 1;
    // aligned_alloc is given a size rounded up to a multiple of the alignment: 100 bytes at 64
    // become 128. Plain new passes 0 and so takes malloc.
    void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (size + align - 1) / align * align)
                                                 : std::malloc(size);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

namespace Engine::Testing {
std::size_t ThreadAllocations() { return tAllocations; }
}  // namespace Engine::Testing

void* operator new(std::size_t size) { return CountedAlloc(size, 0); }
void* operator new[](std::size_t size) { return CountedAlloc(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return CountedAlloc(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return CountedAlloc(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try { return CountedAlloc(size, 0); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try { return CountedAlloc(size, 0); } catch (...) { return nullptr; }
}
// free accepts memory from malloc and aligned_alloc alike, so the delete operators can ignore size
// and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

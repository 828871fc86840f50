/*
 * Replaces the global operator new and delete with malloc and free plus two process-wide atomic
 * counters. A watch keeps the block count from its start and reports the difference; the largest
 * size is one shared value that every new watch sets back to zero.
 */
#include "support/AllocationWatch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int64_t> g_blocks{0};
std::atomic<size_t> g_largest{0};

void* counted_allocate(size_t size) noexcept
{
    // malloc(0) may return null, which would pass for a failed allocation, so zero bytes become
    // one.
    void* p = std::malloc(size ? size : 1);
    if (!p)
        return nullptr;
    g_blocks.fetch_add(1, std::memory_order_relaxed);
    size_t seen = g_largest.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so a larger size stored by another thread ends the loop:
    // with 64 seen, 100 is stored and 48 is not.
    while (size > seen && !g_largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
    return p;
}

void counted_free(void* p) noexcept
{
    if (!p)
        return;
    g_blocks.fetch_sub(1, std::memory_order_relaxed);
    std::free(p);
}

} // namespace

namespace testsupport {

AllocationWatch::AllocationWatch() : start_(g_blocks.load()) { g_largest.store(0); }

int64_t AllocationWatch::blocks_held() const { return g_blocks.load() - start_; }

size_t AllocationWatch::largest_request() const { return g_largest.load(); }

} // namespace testsupport

void* operator new(size_t size)
{
    if (void* p = counted_allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return counted_allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return counted_allocate(size); }
void operator delete(void* p) noexcept { counted_free(p); }
void operator delete[](void* p) noexcept { counted_free(p); }
void operator delete(void* p, size_t) noexcept { counted_free(p); }
void operator delete[](void* p, size_t) noexcept { counted_free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { counted_free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { counted_free(p); }

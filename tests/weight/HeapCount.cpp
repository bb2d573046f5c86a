// The global operator new and delete of this program, counting what they hold.
#include "HeapCount.hpp"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::int64_t> live {0};
std::atomic<std::int64_t> peak {0};

// As glibc's malloc takes a request on 64 bits: 8 bytes beside it, in steps of 16, 32 at least. The usable size is
// what the allocator gave (glibc: the chunk less 8; the sanitizer's allocator: the request), so the same block
// counts the same when it is taken and when it is given back.
std::int64_t Taken (void* block)
{
    const std::size_t usable = malloc_usable_size (block);
    return static_cast<std::int64_t> (std::max<std::size_t> (32, (usable + 8 + 15) & ~std::size_t (15)));
}

void* Take (std::size_t size)
{
    void* block = std::malloc (size == 0 ? 1 : size);
    if (block == nullptr)
        return nullptr;
    const std::int64_t now = live.fetch_add (Taken (block), std::memory_order_relaxed) + Taken (block);
    std::int64_t seen = peak.load (std::memory_order_relaxed);
    while (now > seen && !peak.compare_exchange_weak (seen, now, std::memory_order_relaxed)) {
    }
    return block;
}

void GiveBack (void* block)
{
    if (block == nullptr)
        return;
    live.fetch_sub (Taken (block), std::memory_order_relaxed);
    std::free (block);
}

}  // namespace

std::int64_t HeapCount::Live ()
{
    return live.load ();
}

std::int64_t HeapCount::Peak ()
{
    return peak.load ();
}

void HeapCount::ResetPeak ()
{
    peak.store (live.load ());
}

void* operator new (std::size_t size)
{
    if (void* block = Take (size))
        return block;
    throw std::bad_alloc ();
}

void* operator new[] (std::size_t size)
{
    return operator new (size);
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    return Take (size);
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    return Take (size);
}

void operator delete (void* block) noexcept
{
    GiveBack (block);
}

void operator delete[] (void* block) noexcept
{
    GiveBack (block);
}

void operator delete (void* block, std::size_t) noexcept
{
    GiveBack (block);
}

void operator delete[] (void* block, std::size_t) noexcept
{
    GiveBack (block);
}

void operator delete (void* block, const std::nothrow_t&) noexcept
{
    GiveBack (block);
}

void operator delete[] (void* block, const std::nothrow_t&) noexcept
{
    GiveBack (block);
}

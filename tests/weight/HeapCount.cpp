// The global operator new and delete of this program, counting what they hold as glibc's malloc takes it.
#include "HeapCount.hpp"

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#error "the heap count reads glibc's chunks: build this program without the sanitizers"
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#error "the heap count reads glibc's chunks: build this program without the sanitizers"
#endif
#endif

namespace {

std::atomic<std::int64_t> live {0};
std::atomic<std::int64_t> peak {0};
std::atomic<std::uint64_t> failIn {0};

// glibc's chunk: the word before a block holds the chunk's size with three flag bits; a chunk it mapped on its own
// (IS_MMAPPED) also has the word before that, the offset of the mapping's start.
constexpr std::size_t IsMapped = 0x2;
constexpr std::size_t FlagBits = 0x7;

std::size_t ChunkTaken (const void* block)
{
    const std::size_t* header = static_cast<const std::size_t*> (block);
    const std::size_t field = header[-1];
    const std::size_t size = field & ~FlagBits;
    return (field & IsMapped) != 0 ? size + header[-2] : size;
}

// The chunk read from its header is what malloc_usable_size says beside it: 8 bytes of header in the heap, 16 in a
// mapping. Checked once on a small block and one just above the size glibc maps on its own at first (128 KiB), so
// that another allocator (a sanitizer's) stops the program rather than being read as glibc's.
bool ChunksReadAsGlibcs ()
{
    for (const std::size_t n : {std::size_t (24), (std::size_t (128) << 10) + 1}) {
        void* block = std::malloc (n);
        const std::size_t usable = malloc_usable_size (block);
        const std::size_t header = (static_cast<const std::size_t*> (block)[-1] & IsMapped) != 0 ? 16 : 8;
        const bool agree = block != nullptr && usable >= n && ChunkTaken (block) == usable + header;
        std::free (block);
        if (!agree)
            return false;
    }
    return true;
}

std::size_t TakenChecked (const void* block)
{
    static const bool glibc = ChunksReadAsGlibcs ();
    if (!glibc) {
        std::fputs ("HeapCount: the allocator's chunks are not glibc's; run this program without sanitizers\n", stderr);
        std::abort ();
    }
    return ChunkTaken (block);
}

bool FailsNow ()
{
    std::uint64_t n = failIn.load (std::memory_order_relaxed);
    while (n != 0 && !failIn.compare_exchange_weak (n, n - 1, std::memory_order_relaxed)) {
    }
    return n == 1;
}

void* Take (std::size_t size)
{
    if (FailsNow ())
        return nullptr;
    void* block = std::malloc (size == 0 ? 1 : size);
    if (block == nullptr)
        return nullptr;
    const auto taken = static_cast<std::int64_t> (TakenChecked (block));
    const std::int64_t now = live.fetch_add (taken, std::memory_order_relaxed) + taken;
    std::int64_t seen = peak.load (std::memory_order_relaxed);
    while (now > seen && !peak.compare_exchange_weak (seen, now, std::memory_order_relaxed)) {
    }
    return block;
}

void GiveBack (void* block)
{
    if (block == nullptr)
        return;
    live.fetch_sub (static_cast<std::int64_t> (TakenChecked (block)), std::memory_order_relaxed);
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

std::size_t HeapCount::Taken (const void* block)
{
    return TakenChecked (block);
}

void HeapCount::FailAllocation (std::uint64_t n)
{
    failIn.store (n);
}

bool HeapCount::FailurePending ()
{
    return failIn.load () != 0;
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

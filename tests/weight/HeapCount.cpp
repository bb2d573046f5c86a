// The global operator new and delete of this program, counting what they hold as glibc's malloc takes it.
#include "HeapCount.hpp"

#include <malloc.h>

#include <algorithm>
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
std::atomic<std::int64_t> liveOfRequests {0};
std::atomic<std::int64_t> peakOfRequests {0};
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

// The chunk glibc's heap takes for a request of n bytes: 8 bytes beside it, in steps of 16, 32 at least.
std::size_t RequestChunk (std::size_t n)
{
    const std::size_t chunk = (n + 8 + 15) & ~std::size_t (15);
    return chunk < 32 ? 32 : chunk;
}

// A heap chunk handed out whole, larger than its request's chunk, carries the mark and what it takes beyond its
// request's chunk in its last usable word, which its request leaves untouched (it ends at least 8 bytes before); the
// last usable word of every other heap block is cleared, so that no block is taken for one handed out whole by what
// its chunk held before. The mark is no text (U+FFFE, bytes no UTF-8 has), no address and no number a program makes.
constexpr std::uint64_t WholeMark = 0xFFFEFFFEFFFE0000ull;
constexpr std::uint64_t BeyondBits = 0xFFFF;

std::uint64_t& LastWord (void* block, std::size_t chunk)
{
    return *reinterpret_cast<std::uint64_t*> (static_cast<char*> (block) + chunk - 16);
}

bool IsMappedChunk (const void* block)
{
    return (static_cast<const std::size_t*> (block)[-1] & IsMapped) != 0;
}

void Count (std::atomic<std::int64_t>& held, std::atomic<std::int64_t>& most, std::int64_t bytes)
{
    const std::int64_t now = held.fetch_add (bytes, std::memory_order_relaxed) + bytes;
    std::int64_t seen = most.load (std::memory_order_relaxed);
    while (now > seen && !most.compare_exchange_weak (seen, now, std::memory_order_relaxed)) {
    }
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
    const std::size_t asked = size == 0 ? 1 : size;
    void* block = std::malloc (asked);
    if (block == nullptr)
        return nullptr;
    const std::size_t taken = TakenChecked (block);
    std::size_t requested = taken;
    if (!IsMappedChunk (block)) {
        requested = std::min (taken, RequestChunk (asked));
        LastWord (block, taken) = taken > requested ? WholeMark | (taken - requested) : 0;
    }
    Count (live, peak, static_cast<std::int64_t> (taken));
    Count (liveOfRequests, peakOfRequests, static_cast<std::int64_t> (requested));
    return block;
}

void GiveBack (void* block)
{
    if (block == nullptr)
        return;
    const std::size_t taken = TakenChecked (block);
    std::size_t requested = taken;
    if (!IsMappedChunk (block)) {
        std::uint64_t& last = LastWord (block, taken);
        if ((last & ~BeyondBits) == WholeMark && (last & BeyondBits) < taken)
            requested = taken - static_cast<std::size_t> (last & BeyondBits);
        last = 0;
    }
    live.fetch_sub (static_cast<std::int64_t> (taken), std::memory_order_relaxed);
    liveOfRequests.fetch_sub (static_cast<std::int64_t> (requested), std::memory_order_relaxed);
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
    peakOfRequests.store (liveOfRequests.load ());
}

std::int64_t HeapCount::LiveOfRequests ()
{
    return liveOfRequests.load ();
}

std::int64_t HeapCount::PeakOfRequests ()
{
    return peakOfRequests.load ();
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

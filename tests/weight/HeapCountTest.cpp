// The program's count of what it holds, beside what glibc says of the blocks it hands out.
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include <gtest/gtest.h>

#include "HeapCount.hpp"

namespace {

// The chunk glibc's heap takes for a request of n bytes.
std::int64_t RequestChunk (std::size_t n)
{
    return static_cast<std::int64_t> (std::max<std::size_t> (32, (n + 8 + 15) & ~std::size_t (15)));
}

// A block is counted at its chunk, and in the requests' count at its request's chunk: the two differ by what glibc
// handed out beyond that, and only while the block is held. A free chunk that a request fits with 16 bytes to spare
// (too large for glibc's per-size caches, and held on both sides, so that it is not merged) is handed out whole,
// unless the heap has a free chunk that fits the request better: tried at sizes of their own until one is.
TEST (HeapCount, ABlockHandedOutWholeCountsAtItsRequestsChunkInTheRequestsCount)
{
    std::vector<void*> held;
    int wholes = 0;
    for (std::size_t size = 20000; size < 60000 && wholes < 3; size += 1008) {
        held.push_back (::operator new (size));
        void* freed = ::operator new (size);
        held.push_back (::operator new (size));
        ::operator delete (freed);
        const std::int64_t live = HeapCount::Live ();
        const std::int64_t requests = HeapCount::LiveOfRequests ();
        void* block = ::operator new (size - 8);
        const std::int64_t taken = static_cast<std::int64_t> (HeapCount::Taken (block));
        const std::int64_t usable = static_cast<std::int64_t> (malloc_usable_size (block));
        const std::int64_t liveWith = HeapCount::Live ();
        const std::int64_t requestsWith = HeapCount::LiveOfRequests ();
        ::operator delete (block);
        EXPECT_EQ (taken, usable + 8) << size;
        EXPECT_EQ (liveWith - live, taken) << size;
        EXPECT_EQ (requestsWith - requests, RequestChunk (size - 8)) << size;
        EXPECT_EQ (HeapCount::Live (), live) << size;
        EXPECT_EQ (HeapCount::LiveOfRequests (), requests) << size;
        if (taken == RequestChunk (size - 8) + 16)
            ++wholes;
    }
    for (void* block : held)
        ::operator delete (block);
    EXPECT_GT (wholes, 0) << "glibc handed no chunk out whole";
}

}  // namespace

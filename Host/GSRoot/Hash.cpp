// The keyed hash of the host's tables.
#include "GSRoot/Hash.hpp"

#include <sys/random.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace GS {

namespace HashWork {
thread_local UInt64 keyComparisons = 0;
}  // namespace HashWork

namespace {

// The key, drawn once per process from the system's random source, the first time a text is hashed. Without one, a
// table would hash with a key its keys' author could know: the process stops instead.
struct Key {
    std::uint64_t k0 = 0;
    std::uint64_t k1 = 0;
};

Key key;
std::atomic<bool> keyDrawn {false};

[[gnu::noinline, gnu::cold]] void DrawKey ()
{
    static std::once_flag once;
    std::call_once (once, [] {
        unsigned char bytes[16];
        size_t drawn = 0;
        while (drawn < sizeof bytes) {
            const ssize_t got = getrandom (bytes + drawn, sizeof bytes - drawn, 0);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                std::fprintf (stderr, "the system's random source gave no key for the hash tables\n");
                std::abort ();
            }
            drawn += static_cast<size_t> (got);
        }
        std::memcpy (&key.k0, bytes, 8);
        std::memcpy (&key.k1, bytes + 8, 8);
        keyDrawn.store (true, std::memory_order_release);
    });
}

inline std::uint64_t Rotate (std::uint64_t x, int bits)
{
    return (x << bits) | (x >> (64 - bits));
}

struct State {
    std::uint64_t v0, v1, v2, v3;

    void Round ()
    {
        v0 += v1;
        v1 = Rotate (v1, 13);
        v1 ^= v0;
        v0 = Rotate (v0, 32);
        v2 += v3;
        v3 = Rotate (v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = Rotate (v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = Rotate (v1, 17);
        v1 ^= v2;
        v2 = Rotate (v2, 32);
    }
    // One compression round a word (the 1 of SipHash-1-3).
    void Take (std::uint64_t word)
    {
        v3 ^= word;
        Round ();
        v0 ^= word;
    }
};

std::uint64_t Word (const unsigned char* bytes)
{
    std::uint64_t word;
    std::memcpy (&word, bytes, 8);
    return word;
}

}  // namespace

UInt64 KeyedHash (const void* data, std::size_t length)
{
    if (__builtin_expect (!keyDrawn.load (std::memory_order_acquire), 0))
        DrawKey ();
    State s {key.k0 ^ 0x736f6d6570736575ull, key.k1 ^ 0x646f72616e646f6dull, key.k0 ^ 0x6c7967656e657261ull,
             key.k1 ^ 0x7465646279746573ull};
    const unsigned char* bytes = static_cast<const unsigned char*> (data);
    const unsigned char* const end = bytes + (length & ~std::size_t (7));
    for (; bytes != end; bytes += 8)
        s.Take (Word (bytes));
    // The last word: the bytes left, and the length's low byte in its top byte.
    std::uint64_t last = std::uint64_t (length) << 56;
    for (std::size_t i = 0; i < (length & 7); ++i)
        last |= std::uint64_t (bytes[i]) << (8 * i);
    s.Take (last);
    // Three finalization rounds (the 3 of SipHash-1-3).
    s.v2 ^= 0xff;
    s.Round ();
    s.Round ();
    s.Round ();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace GS

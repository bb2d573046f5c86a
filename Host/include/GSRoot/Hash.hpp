// Hash values of the host's key types.
#ifndef GSROOT_HASH_HPP
#define GSROOT_HASH_HPP

#include <cstddef>
#include <functional>
#include <string_view>
#include <type_traits>

#include "GSRoot/UniString.hpp"

namespace GS {

// A hash of bytes that no author of them can predict: SipHash-1-3 under a key drawn once per process from the
// system's random source. A table whose keys may come from outside the program (a reply, a package, a file, a stored
// record) hashes them with it, so that keys chosen to share a hash cannot make each insertion walk all keys before
// it, as they can with a hash whose collisions anyone can compute.
UInt64 KeyedHash (const void* bytes, std::size_t length);

inline UInt64 KeyedHash (std::u16string_view units)
{
    return KeyedHash (units.data (), units.size () * sizeof (char16_t));
}

namespace HashWork {
// How many keys this thread's hashed tables (GS::HashTable, GS::HashSet, the JSON key store) have compared a key
// with: about one a look-up when the hash spreads the keys, every key of a bucket where they share one.
extern thread_local UInt64 keyComparisons;
}  // namespace HashWork

template <class K, class Enable = void>
struct Hasher {
    std::size_t operator() (const K& key) const { return static_cast<std::size_t> (key.GetHashValue ()); }
};

template <class K>
struct Hasher<K, typename std::enable_if<std::is_arithmetic<K>::value || std::is_enum<K>::value>::type> {
    std::size_t operator() (const K& key) const { return std::hash<K> () (key); }
};

// Texts are hashed with the keyed hash. The call is not noexcept, so the tables keep each key's hash beside it and a
// table that grows does not hash its keys again.
template <>
struct Hasher<std::u16string_view> {
    std::size_t operator() (std::u16string_view key) const { return static_cast<std::size_t> (KeyedHash (key)); }
};

template <>
struct Hasher<UniString> {
    std::size_t operator() (const UniString& key) const
    {
        return Hasher<std::u16string_view> () (std::u16string_view (key.ToUStr (), key.GetLength ()));
    }
};

// The equality of the hashed tables' keys, counted.
template <class K>
struct KeyEquality {
    bool operator() (const K& a, const K& b) const
    {
        ++HashWork::keyComparisons;
        return a == b;
    }
};

inline std::size_t CombineHash (std::size_t a, std::size_t b)
{
    return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
}

}  // namespace GS

#endif

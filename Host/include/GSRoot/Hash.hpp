// Hash values of the host's key types.
#ifndef GSROOT_HASH_HPP
#define GSROOT_HASH_HPP

#include <functional>
#include <type_traits>

#include "GSRoot/UniString.hpp"

namespace GS {

template <class K, class Enable = void>
struct Hasher {
    std::size_t operator() (const K& key) const { return static_cast<std::size_t> (key.GetHashValue ()); }
};

template <class K>
struct Hasher<K, typename std::enable_if<std::is_arithmetic<K>::value || std::is_enum<K>::value>::type> {
    std::size_t operator() (const K& key) const { return std::hash<K> () (key); }
};

template <>
struct Hasher<UniString> {
    std::size_t operator() (const UniString& key) const { return std::hash<std::u16string> () (key.Units ()); }
};

inline std::size_t CombineHash (std::size_t a, std::size_t b)
{
    return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
}

}  // namespace GS

#endif

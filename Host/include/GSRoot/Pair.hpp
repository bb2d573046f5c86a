/*
 * A two-member value whose equality compares both members and whose hash joins the members' Hasher
 * values with CombineHash, so a Pair can serve as a key of GS::HashTable or GS::HashSet.
 */
#ifndef GSROOT_PAIR_HPP
#define GSROOT_PAIR_HPP

#include "GSRoot/Hash.hpp"

namespace GS {

template <class A, class B>
struct Pair {
    A first {};
    B second {};

    Pair () = default;
    Pair (const A& a, const B& b) : first (a), second (b) {}

    bool operator== (const Pair& o) const { return first == o.first && second == o.second; }
    bool operator!= (const Pair& o) const { return !(*this == o); }
    std::size_t GetHashValue () const { return CombineHash (Hasher<A> () (first), Hasher<B> () (second)); }
};

}  // namespace GS

#endif

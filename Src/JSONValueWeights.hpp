// What the allocator and the host's JSON library take for what a parse builds: the model the count before a parse
// weighs a text's tree with. Weighed on glibc's malloc on 64 bits and the stand-in's library (Host/JSON): what the
// model rests on, docs/architecture.md; its measured figures, bench/README.md, "What a package weighs".
#ifndef JSONVALUEWEIGHTS_HPP
#define JSONVALUEWEIGHTS_HPP

#include <algorithm>
#include <cstddef>

#include "GSRoot.hpp"

namespace JSONWeights {

// What the allocator takes for a request of n bytes: 8 bytes beside it, in steps of 16, 32 at least; from 128 KiB on
// (glibc maps such a block on its own) 16 bytes beside it in whole pages of 4 KiB. The one rule of the allocator
// every weight of the count is made of.
constexpr size_t MappedFrom = size_t (128) << 10;
constexpr size_t PageBytes = 4096;
constexpr size_t Chunk (size_t n)
{
    const size_t chunk = std::max<size_t> (32, (n + 8 + 15) & ~size_t (15));
    return chunk < MappedFrom ? chunk : (chunk + 8 + PageBytes - 1) & ~(PageBytes - 1);
}

size_t PowerOfTwoFrom (size_t n);

// A string of the host keeps up to seven UTF-16 units inside itself; a longer text takes room for its units and a
// terminating one, and a text of up to 13 units made or put into a string that held none takes room for 14 (the room
// it leaves doubles). A text of n bytes or units is never longer than n units.
constexpr size_t InlineUnits = 7;
constexpr size_t TextWeight (size_t units)
{
    return units > InlineUnits ? Chunk ((std::max (units, 2 * InlineUnits) + 1) * sizeof (char16_t)) : 0;
}

// The values of the host's JSON library: one allocation for each value; an object holds its first two members
// itself, the others in room that doubles as it grows, and from nine members an index of their keys; an array's
// items are one reference each in room that doubles as it grows; a string's text is decoded into room of one unit
// per byte or unit it is written in.
extern const size_t StringBytes;
extern const size_t NumberBytes;
extern const size_t LiteralBytes;
size_t ObjectWeight (size_t members);
size_t ArrayWeight (size_t items);
// The old room of the largest array or object, held with the new one for a moment while it doubles.
size_t GrowingRoom (size_t largestArray, size_t largestObject);
// A key or a text with escapes is decoded in the parser's scratch room, which doubles as it grows and lasts the
// parse: the most it takes for texts of at most this many units (its room before the last doubling is given up before
// the text is copied out of it, a copy weighed with the tree and larger than that room).
size_t ScratchBytes (size_t units);
// A number's text is copied, one byte a unit, while it is read: what the copy of the longest takes.
size_t DigitBytes (size_t units);
// A parse that finds no document keeps its reason, a text of its own.
extern const size_t ReasonBytes;

// A member key is shared through the library's key store while the store holds it, and is a string of the member's
// own otherwise. The store takes the first StoredKeys keys the process meets and keeps them; each it takes is a
// string in its list and a node of its index (StoredKeyBytes), its room for the cap made when the store is.
constexpr size_t StoredKeys = size_t (1) << 16;
extern const size_t KeyBytes;
extern const size_t StoredKeyBytes;
// What a member under a key of its own takes when the store may take the key: both a string of its own and a place
// in the store, the count not knowing which of the two it will be.
size_t OwnKeyWeight (size_t units, bool storeHasRoom);
// What a member under a key of this text takes of its own: nothing when the store shares it, a string of its own
// otherwise.
size_t SharedKeyWeight (const char* key, size_t units);

// Whether the host's key store shares the key: two keys made of its text are then the one string it stores. Asking
// makes the store take the key while it has room, as a parse that meets the key would, and a key it holds stays
// shared.
bool StoreShares (const GS::UniString& key);

}  // namespace JSONWeights

#endif

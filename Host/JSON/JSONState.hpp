// Internal state of the stand-in's JSON values, which the test interface reads.
#ifndef HOST_JSON_JSONSTATE_HPP
#define HOST_JSON_JSONSTATE_HPP

#include <cstddef>

#include "GSRoot/Types.hpp"
#include "GSRoot/UniString.hpp"

namespace HostJSON {
// The most member keys the process's key store takes: the keys it met first.
constexpr std::size_t KeyStoreCap = std::size_t (1) << 16;
// How many member keys this thread's additions and look-ups of object members have compared a key with.
UInt64 KeyComparisons ();
// How many parses of a text this thread has begun, and how many values (of any kind, at any depth) they have
// begun to build.
UInt64 ParsesBegun ();
UInt64 ValuesParsed ();
// The bytes this thread's JSON values hold: each value's own allocation, the member arrays, key indexes and owned
// keys of objects, the item arrays of arrays and the texts of strings, each as the allocator takes it (Taken; the
// process's shared key store is not counted). Take and GiveBack count an allocation of that many bytes asked for;
// the peak is the most they have held since it was last reset.
std::size_t Taken (std::size_t bytes);
void Take (std::size_t bytes);
void GiveBack (std::size_t bytes);
Int64 BytesHeld ();
Int64 PeakBytesHeld ();
void ResetPeakBytesHeld ();
// The bytes a text asks of the allocator: none while it fits inside the string itself.
std::size_t TextBytes (const GS::UniString& text);
}  // namespace HostJSON

#endif

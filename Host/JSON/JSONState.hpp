// Internal state of the stand-in's JSON values, which the test interface reads.
#ifndef HOST_JSON_JSONSTATE_HPP
#define HOST_JSON_JSONSTATE_HPP

#include "GSRoot/Types.hpp"

namespace HostJSON {
// How many member keys this thread's additions and look-ups of object members have compared a key with.
UInt64 KeyComparisons ();
// How many parses of a text this thread has begun, and how many values (of any kind, at any depth) they have
// begun to build.
UInt64 ParsesBegun ();
UInt64 ValuesParsed ();
}  // namespace HostJSON

#endif

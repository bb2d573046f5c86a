// Internal state of the stand-in's JSON values, which the test interface reads.
#ifndef HOST_JSON_JSONSTATE_HPP
#define HOST_JSON_JSONSTATE_HPP

#include "GSRoot/Types.hpp"

namespace HostJSON {
// How many member keys this thread's additions and look-ups of object members have compared a key with.
UInt64 KeyComparisons ();
}  // namespace HostJSON

#endif

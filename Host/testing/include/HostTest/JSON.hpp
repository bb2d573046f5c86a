// Test interface: the work of the stand-in's JSON objects, so that a test can tell linear from quadratic.
#ifndef HOSTTEST_JSON_HPP
#define HOSTTEST_JSON_HPP

#include "GSRoot/Types.hpp"

namespace HostTest {
// How many member keys this thread's additions and look-ups of object members have compared a key with so far.
UInt64 JSONKeyComparisons ();
}  // namespace HostTest

#endif

// Test interface: the work of the stand-in's hashed tables, so that a test can tell keys that spread over a table
// from keys that share one bucket.
#ifndef HOSTTEST_HASH_HPP
#define HOSTTEST_HASH_HPP

#include "GSRoot/Types.hpp"

namespace HostTest {
// How many keys this thread's hashed tables (GS::HashTable, GS::HashSet, the JSON key store) have compared a key with
// so far. The JSON objects' own indexes count theirs apart (JSONKeyComparisons).
UInt64 HashedKeyComparisons ();
}  // namespace HostTest

#endif

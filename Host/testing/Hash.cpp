/*
 * Reads the global count of hashed-key comparisons made by GS hashing.
 */
#include "HostTest/Hash.hpp"

#include "GSRoot/Hash.hpp"

namespace HostTest {

UInt64 HashedKeyComparisons ()
{
    return GS::HashWork::keyComparisons;
}

}  // namespace HostTest

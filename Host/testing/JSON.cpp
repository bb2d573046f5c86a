// Test interface over the stand-in's JSON values.
#include "HostTest/JSON.hpp"

#include "JSON/JSONState.hpp"

namespace HostTest {

UInt64 JSONKeyComparisons ()
{
    return HostJSON::KeyComparisons ();
}

}  // namespace HostTest

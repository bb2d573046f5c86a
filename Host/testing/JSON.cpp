// Test interface over the stand-in's JSON values.
#include "HostTest/JSON.hpp"

#include "JSON/JSONState.hpp"

namespace HostTest {

UInt64 JSONKeyComparisons ()
{
    return HostJSON::KeyComparisons ();
}

UInt64 JSONParsesBegun ()
{
    return HostJSON::ParsesBegun ();
}

UInt64 JSONValuesParsed ()
{
    return HostJSON::ValuesParsed ();
}

Int64 JSONBytesHeld ()
{
    return HostJSON::BytesHeld ();
}

Int64 JSONPeakBytesHeld ()
{
    return HostJSON::PeakBytesHeld ();
}

// Measuring the peak of one stretch of work means calling this first, running the work, then
// reading JSONPeakBytesHeld.
void ResetJSONPeakBytes ()
{
    HostJSON::ResetPeakBytesHeld ();
}

// KeyStoreCap is read directly as a member of HostJSON, not through an accessor function like the
// counters above.
UInt64 JSONKeyStoreCap ()
{
    return HostJSON::KeyStoreCap;
}

}  // namespace HostTest

// Test interface: the work of the stand-in's JSON objects and parser, so that a test can tell linear from quadratic
// and a text refused unparsed from one parsed, and what the values hold.
#ifndef HOSTTEST_JSON_HPP
#define HOSTTEST_JSON_HPP

#include "GSRoot/Types.hpp"

namespace HostTest {
// How many member keys this thread's additions and look-ups of object members have compared a key with so far.
UInt64 JSONKeyComparisons ();
// How many parses of a text (JSON::JDOMStringParser's Parse and ParseUTF8, and everything that calls them) this
// thread has begun so far, and how many values they have begun to build: a text refused before its parse leaves
// both where they were.
UInt64 JSONParsesBegun ();
UInt64 JSONValuesParsed ();
// The bytes this thread's JSON values hold now: each value, the member arrays, key indexes and keys of their own of
// objects, the item arrays of arrays and the texts of strings, each allocation as glibc's malloc takes it on 64 bits
// (8 bytes beside it, steps of 16, 32 at least); the keys shared through the process's key store are not counted.
// The peak is the most they have held since ResetJSONPeakBytes.
Int64 JSONBytesHeld ();
Int64 JSONPeakBytesHeld ();
void ResetJSONPeakBytes ();
// The most member keys the process's key store takes (the first the process meets); a key it does not take is a
// string of its member's own.
UInt64 JSONKeyStoreCap ();
}  // namespace HostTest

#endif

// Test interface: the work of the stand-in's JSON objects and parser, so that a test can tell linear from quadratic
// and a text refused unparsed from one parsed.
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
}  // namespace HostTest

#endif

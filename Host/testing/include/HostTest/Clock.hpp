// Test interface: stop the host clock at a given time (milliseconds since 1970 UTC), and let it run again.
#ifndef HOSTTEST_CLOCK_HPP
#define HOSTTEST_CLOCK_HPP

#include "GSRoot/Types.hpp"

namespace HostTest {
void FixClock (GSTime time);
void ReleaseClock ();
}  // namespace HostTest

#endif

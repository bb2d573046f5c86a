// Test interface: counts of live host memory blocks, so that leaks show in tests.
#ifndef HOSTTEST_MEMORY_HPP
#define HOSTTEST_MEMORY_HPP

#include "GSRoot/Types.hpp"

namespace HostTest {
Int64 LiveHandleCount ();
Int64 LivePointerCount ();
}  // namespace HostTest

#endif

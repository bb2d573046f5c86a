// Internal state of the stand-in's clock, memory blocks and debug output, which the test interface
// fixes and reads.
#ifndef HOST_GSROOT_GSROOTSTATE_HPP
#define HOST_GSROOT_GSROOTSTATE_HPP

#include <string>

#include "GSRoot/Types.hpp"

namespace HostClock {
void Fix (GSTime time);
void Release ();
}  // namespace HostClock

namespace HostMemory {
Int64 LiveHandles ();
Int64 LivePointers ();
}  // namespace HostMemory

namespace HostDebug {
std::string Text ();
void Clear ();
}  // namespace HostDebug

#endif

// Internal state of the stand-in's clock, memory blocks, default character code and debug output, which the test interface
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

namespace HostCharCode {
// What CC_Default stands for: CC_WestEuropean, or CC_UTF8 for any other code.
void SetDefault (GSCharCode charCode);
}  // namespace HostCharCode

namespace HostDebug {
std::string Text ();
void Clear ();
}  // namespace HostDebug

#endif

// Test interface over the stand-in's clock, memory blocks and debug output.
#include "HostTest/Clock.hpp"
#include "HostTest/Debug.hpp"
#include "HostTest/Memory.hpp"

#include "GSRoot/GSRootState.hpp"

namespace HostTest {

void FixClock (GSTime time)
{
    HostClock::Fix (time);
}
void ReleaseClock ()
{
    HostClock::Release ();
}

Int64 LiveHandleCount ()
{
    return HostMemory::LiveHandles ();
}
Int64 LivePointerCount ()
{
    return HostMemory::LivePointers ();
}

std::string DebugLog ()
{
    return HostDebug::Text ();
}
void ClearDebugLog ()
{
    HostDebug::Clear ();
}

}  // namespace HostTest

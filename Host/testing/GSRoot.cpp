// Test interface over the stand-in's clock, memory blocks, default character code and debug output.
#include "HostTest/CharCode.hpp"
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

void SetDefaultCharCode (GSCharCode charCode)
{
    HostCharCode::SetDefault (charCode);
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

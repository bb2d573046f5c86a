// Test interface: what the add-on wrote to the host's debug output.
#ifndef HOSTTEST_DEBUG_HPP
#define HOSTTEST_DEBUG_HPP

#include <string>

namespace HostTest {
std::string DebugLog ();
void ClearDebugLog ();
}  // namespace HostTest

#endif

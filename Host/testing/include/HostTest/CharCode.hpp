// Test interface: the host's default character code. The stand-in's is UTF-8; the real host's may be an eight-bit
// code (Windows-1252, code 3), which a test can choose to see what text becomes on its way to eight bits.
#ifndef HOSTTEST_CHARCODE_HPP
#define HOSTTEST_CHARCODE_HPP

#include "GSRoot/Types.hpp"

namespace HostTest {
// CC_WestEuropean, or CC_UTF8 (the stand-in's own default) for any other code.
void SetDefaultCharCode (GSCharCode charCode);
}  // namespace HostTest

#endif

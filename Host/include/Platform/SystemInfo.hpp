#ifndef PLATFORM_SYSTEMINFO_HPP
#define PLATFORM_SYSTEMINFO_HPP

#include <array>
#include <string>
#include <vector>

namespace Platform {

// Name of this machine; empty when the system gives none.
std::string GetHostName ();

// Login name of the user running this process; empty when the system gives none.
std::string GetLoginName ();

// The 6-byte hardware addresses of the network interfaces other than the loopback, in system order.
std::vector<std::array<unsigned char, 6>> GetHardwareAddresses ();

// A bundle is a folder holding the version file "BundleVersion.txt" (written by the build beside the
// module); its first line is the bundle's version. Empty when the folder holds no such file.
extern const char* const BundleVersionFileName;
std::string GetBundleVersion (const std::string& bundlePath);

}  // namespace Platform

#endif

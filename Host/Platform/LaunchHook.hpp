#ifndef PLATFORM_LAUNCHHOOK_HPP
#define PLATFORM_LAUNCHHOOK_HPP

#include <functional>
#include <string>
#include <vector>

// Inside the stand-in only: the test interface replaces the launcher with a recorder.
namespace Platform {

using LaunchHandler = std::function<bool (const std::vector<std::string>&)>;

// Installs a handler that receives every launch instead of the system; an empty handler restores
// the system launcher. Returns the handler that was installed before.
LaunchHandler SetLaunchHandler (LaunchHandler handler);

}  // namespace Platform

#endif

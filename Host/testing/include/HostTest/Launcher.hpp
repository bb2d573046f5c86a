#ifndef HOSTTEST_LAUNCHER_HPP
#define HOSTTEST_LAUNCHER_HPP

#include <string>
#include <vector>

namespace HostTest {

// While a LaunchRecorder lives, every program start of the platform's launcher (URLs, documents,
// new application instances, sounds) is recorded here instead of reaching the system. Each entry is
// the argument vector the program would have received; arguments[0] is the program.
class LaunchRecorder {
public:
    explicit LaunchRecorder (bool launchResult = true);
    ~LaunchRecorder ();

    LaunchRecorder (const LaunchRecorder&) = delete;
    LaunchRecorder& operator= (const LaunchRecorder&) = delete;

    // What the recorded launches report back to their callers.
    void SetLaunchResult (bool result);

    const std::vector<std::vector<std::string>>& GetLaunches () const;
    void Clear ();

private:
    struct State;
    State* state;
};

}  // namespace HostTest

#endif

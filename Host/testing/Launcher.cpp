/*
 * LaunchRecorder replaces the platform launch handler for as long as it lives. The new handler
 * records each argument list it receives and returns a result the test can change, and the
 * destructor puts the previous handler back. Its State sits on the heap so the handler lambda can
 * hold a pointer to it, and the mutex guards the result and the list of launches.
 */
#include "HostTest/Launcher.hpp"
#include "Platform/LaunchHook.hpp"

#include <mutex>

namespace HostTest {

struct LaunchRecorder::State {
    std::mutex mutex;
    bool result = true;
    std::vector<std::vector<std::string>> launches;
    Platform::LaunchHandler previous;
};

LaunchRecorder::LaunchRecorder (bool launchResult) : state (new State)
{
    state->result = launchResult;
    State* recorderState = state;
    state->previous = Platform::SetLaunchHandler ([recorderState] (const std::vector<std::string>& arguments) {
        std::lock_guard<std::mutex> lock (recorderState->mutex);
        recorderState->launches.push_back (arguments);
        return recorderState->result;
    });
}

LaunchRecorder::~LaunchRecorder ()
{
    // The previous handler is restored before the State is deleted, so the installed lambda stops
    // being reachable before the memory it points to is freed.
    Platform::SetLaunchHandler (std::move (state->previous));
    delete state;
}

void LaunchRecorder::SetLaunchResult (bool result)
{
    std::lock_guard<std::mutex> lock (state->mutex);
    state->result = result;
}

const std::vector<std::vector<std::string>>& LaunchRecorder::GetLaunches () const
{
    return state->launches;
}

void LaunchRecorder::Clear ()
{
    std::lock_guard<std::mutex> lock (state->mutex);
    state->launches.clear ();
}

}  // namespace HostTest

/*
 * Starts external programs, either through posix_spawnp or through a handler installed with
 * SetLaunchHandler that receives the argument list instead. One mutex guards both the handler and
 * the list of spawned children. Each real launch first reaps finished children without blocking,
 * then records the new pid. Launch reports whether the start succeeded, not the program's exit
 * status. The helpers pass one file or URL after a program name.
 */
#include "Platform/Launcher.hpp"
#include "LaunchHook.hpp"

#include <cerrno>
#include <mutex>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char** environ;

namespace Platform {

namespace {

std::mutex& LauncherMutex ()
{
    static std::mutex mutex;
    return mutex;
}

LaunchHandler& CurrentHandler ()
{
    static LaunchHandler handler;
    return handler;
}

// Children started here and not yet reaped; collected without waiting at every launch so that
// finished helpers (the opener returns at once) do not stay behind as zombies.
std::vector<pid_t>& StartedChildren ()
{
    static std::vector<pid_t> children;
    return children;
}

void ReapFinishedChildren ()
{
    std::vector<pid_t>& children = StartedChildren ();
    for (size_t i = 0; i < children.size ();) {
        int status = 0;
        // With WNOHANG, a result of 0 means the child still runs and EINTR means the call was
        // interrupted, so both keep the pid. A reaped child or an error such as ECHILD drops it.
        const pid_t result = waitpid (children[i], &status, WNOHANG);
        if (result == 0 || (result < 0 && errno == EINTR)) {
            ++i;
        } else {
            children.erase (children.begin () + static_cast<std::ptrdiff_t> (i));
        }
    }
}

bool SpawnProgram (const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.reserve (arguments.size () + 1);
    for (const std::string& argument : arguments)
        argv.push_back (const_cast<char*> (argument.c_str ()));
    argv.push_back (nullptr);

    pid_t pid = 0;
    // argv[0] is looked up on PATH. The list ends in nullptr, and its pointers stay valid only
    // while arguments lives.
    const int result = posix_spawnp (&pid, argv[0], nullptr, nullptr, argv.data (), environ);
    if (result != 0)
        return false;
    StartedChildren ().push_back (pid);
    return true;
}

// A path that begins with "-" would be read as an option by the program that receives it.
std::string AsPlainArgument (const std::string& path)
{
    // Example: "-v.wav" becomes "./-v.wav", the same file relative to the working folder.
    if (!path.empty () && path[0] == '-')
        return "./" + path;
    return path;
}

}  // namespace

LaunchHandler SetLaunchHandler (LaunchHandler handler)
{
    std::lock_guard<std::mutex> lock (LauncherMutex ());
    LaunchHandler previous = std::move (CurrentHandler ());
    CurrentHandler () = std::move (handler);
    return previous;
}

bool Launch (const std::vector<std::string>& arguments)
{
    if (arguments.empty () || arguments[0].empty ())
        return false;
    for (const std::string& argument : arguments) {
        if (argument.find ('\0') != std::string::npos)
            return false;  // would be cut at the NUL
    }

    LaunchHandler handler;
    {
        std::lock_guard<std::mutex> lock (LauncherMutex ());
        // The handler is copied and then called after the lock is released, so a handler may
        // itself call SetLaunchHandler or Launch without deadlocking.
        handler = CurrentHandler ();
        if (!handler) {
            ReapFinishedChildren ();
            return SpawnProgram (arguments);
        }
    }
    return handler (arguments);
}

bool OpenWithDefaultApplication (const std::string& urlOrPath)
{
    if (urlOrPath.empty ())
        return false;
    return Launch ({"xdg-open", AsPlainArgument (urlOrPath)});
}

bool OpenInNewInstance (const std::string& application, const std::string& file)
{
    if (application.empty () || file.empty ())
        return false;
    return Launch ({application, AsPlainArgument (file)});
}

bool PlaySound (const std::string& path)
{
    if (path.empty ())
        return false;
    const std::string argument = AsPlainArgument (path);
    // aplay is tried only when the paplay launch returns false; once paplay starts, its exit
    // status is not consulted.
    return Launch ({"paplay", argument}) || Launch ({"aplay", argument});
}

}  // namespace Platform

#ifndef PLATFORM_LAUNCHER_HPP
#define PLATFORM_LAUNCHER_HPP

#include <string>
#include <vector>

// The operating system's launch services. Every program is started from an argument vector, never
// through a shell, so the texts passed reach the program unchanged, one argument each.
namespace Platform {

// Starts arguments[0] (looked up on PATH when it holds no slash) with the whole vector as its
// arguments and does not wait for it. Returns true when the program was started.
bool Launch (const std::vector<std::string>& arguments);

// Opens a URL or a document with the desktop's default application.
bool OpenWithDefaultApplication (const std::string& urlOrPath);

// Starts a new instance of an application that opens the file.
bool OpenInNewInstance (const std::string& application, const std::string& file);

// Plays a sound file with the command-line player of the system.
bool PlaySound (const std::string& path);

}  // namespace Platform

#endif

#include "GSRoot/Debug.hpp"
#include "HostTest/Debug.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {
std::mutex logMutex;
std::string& Log ()
{
    static std::string log;
    return log;
}

void Emit (const std::string& text)
{
    std::lock_guard<std::mutex> lock (logMutex);
    Log () += text;
    if (std::getenv ("OLV_DEBUG_STDERR") != nullptr) std::fputs (text.c_str (), stderr);
}
}  // namespace

void DBPrintf (const char* format, ...)
{
    if (format == nullptr) return;
    va_list args;
    va_start (args, format);
    va_list copy;
    va_copy (copy, args);
    int n = std::vsnprintf (nullptr, 0, format, copy);
    va_end (copy);
    if (n > 0) {
        std::vector<char> buffer (static_cast<std::size_t> (n) + 1);
        std::vsnprintf (buffer.data (), buffer.size (), format, args);
        Emit (std::string (buffer.data (), static_cast<std::size_t> (n)));
    }
    va_end (args);
}

void DBPrint (const char* text)
{
    if (text != nullptr) Emit (text);
}

namespace HostTest {
std::string DebugLog ()
{
    std::lock_guard<std::mutex> lock (logMutex);
    return Log ();
}

void ClearDebugLog ()
{
    std::lock_guard<std::mutex> lock (logMutex);
    Log ().clear ();
}
}  // namespace HostTest

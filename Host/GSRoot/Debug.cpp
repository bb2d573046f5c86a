/*
 * Debug output is gathered into one process-wide text under a mutex, which HostDebug can read out
 * or clear. When the OLV_DEBUG_STDERR environment variable is set, each piece also goes to
 * standard error.
 */
#include "GSRoot/Debug.hpp"
#include "GSRoot/GSRootState.hpp"
#include "Format.hpp"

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
    // A function-local static, so the log exists from its first use.
    static std::string log;
    return log;
}

void Emit (const std::string& text)
{
    std::lock_guard<std::mutex> lock (logMutex);
    Log () += text;
    if (std::getenv ("OLV_DEBUG_STDERR") != nullptr)
        std::fputs (text.c_str (), stderr);
}
}  // namespace

void DBPrintf (const char* format, ...)
{
    va_list args;
    va_start (args, format);
    std::string text = GSRootImpl::FormatV (format, args);
    va_end (args);
    // Empty formatted text is not emitted.
    if (!text.empty ())
        Emit (text);
}

void DBPrint (const char* text)
{
    if (text != nullptr)
        Emit (text);
}

namespace HostDebug {
std::string Text ()
{
    std::lock_guard<std::mutex> lock (logMutex);
    return Log ();
}

void Clear ()
{
    std::lock_guard<std::mutex> lock (logMutex);
    Log ().clear ();
}
}  // namespace HostDebug

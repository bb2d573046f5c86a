// printf-style formatting into a std::string (shared by the string and debug-output code).
#ifndef GSROOT_FORMAT_HPP
#define GSROOT_FORMAT_HPP

#include <cstdarg>
#include <string>

namespace GSRootImpl {
std::string FormatV (const char* format, va_list args);
}

#endif

// The checks of the benchmarks' arguments, shared by every benchmark program: a mistake is refused with a message
// naming it before any work starts.
#ifndef BENCHARGUMENTS_HPP
#define BENCHARGUMENTS_HPP

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace Bench {

// The whole number above 0 an argument gives in decimal digits, nothing else; otherwise a message naming what it
// should give and the argument, and false.
inline bool WholeNumber (const char* program, const char* what, const char* text, size_t& value)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long long number = std::strtoull (text, &end, 10);
    if (text[0] < '1' || text[0] > '9' || *end != '\0' || errno != 0 || number > SIZE_MAX) {
        std::fprintf (stderr, "%s: %s must be a whole number above 0, not \"%s\"\n", program, what, text);
        return false;
    }
    value = static_cast<size_t> (number);
    return true;
}

// A folder the program writes into, made when it is missing (in a folder that is there); otherwise a message naming
// it and false.
inline bool OutputFolder (const char* program, const std::string& folder)
{
    std::error_code error;
    if (std::filesystem::is_directory (folder, error))
        return true;
    if (std::filesystem::exists (folder, error)) {
        std::fprintf (stderr, "%s: %s is there but is not a folder\n", program, folder.c_str ());
        return false;
    }
    std::filesystem::create_directory (folder, error);
    if (error || !std::filesystem::is_directory (folder, error)) {
        std::fprintf (stderr, "%s: cannot make the folder %s: %s\n", program, folder.c_str (),
                      error.message ().c_str ());
        return false;
    }
    return true;
}

// A file the program reads: it is there, it is a file and it opens; otherwise a message naming it, as the kind of
// file given, and false.
inline bool InputFile (const char* program, const char* what, const std::string& path)
{
    std::error_code error;
    const char* wrong = !std::filesystem::exists (path, error)            ? "does not exist"
                        : !std::filesystem::is_regular_file (path, error) ? "is not a file"
                        : !std::ifstream (path, std::ios::binary)         ? "cannot be read"
                                                                          : nullptr;
    if (wrong != nullptr)
        std::fprintf (stderr, "%s: the %s %s %s\n", program, what, path.c_str (), wrong);
    return wrong == nullptr;
}

}  // namespace Bench

#endif

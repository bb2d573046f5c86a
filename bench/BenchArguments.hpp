// The checks of the benchmarks' arguments, shared by every benchmark program: a mistake is refused with a message
// naming it before any work starts.
#ifndef BENCHARGUMENTS_HPP
#define BENCHARGUMENTS_HPP

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Whether the argument is written as an option: a word that begins with "-" but is no negative number.
inline bool IsOption (const char* text)
{
    return text[0] == '-' && !(text[1] >= '0' && text[1] <= '9');
}

// The arguments from the given one on hold no option (the program's own options are read before them); otherwise a
// message naming the first and false.
inline bool NoOptionFrom (const char* program, int argc, char** argv, int from)
{
    for (int i = from; i < argc; ++i) {
        if (IsOption (argv[i])) {
            std::fprintf (stderr, "%s: unknown option \"%s\"\n", program, argv[i]);
            return false;
        }
    }
    return true;
}

// At most the given count of arguments, the program's name included; otherwise a message naming the first beyond
// them and false.
inline bool NoArgumentBeyond (const char* program, int argc, char** argv, int most)
{
    if (argc <= most)
        return true;
    std::fprintf (stderr, "%s: an extra argument \"%s\"\n", program, argv[most]);
    return false;
}

// Whether a file can be made in the folder: one of a name of its own is made there and removed again; otherwise a
// message naming the folder and false.
inline bool WritableFolder (const char* program, const std::string& folder)
{
    const std::string probe = folder + "/." + std::to_string (::getpid ()) + ".write-check";
    const int file = ::open (probe.c_str (), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (file < 0) {
        std::fprintf (stderr, "%s: cannot write into the folder %s: %s\n", program, folder.c_str (),
                      std::strerror (errno));
        return false;
    }
    ::close (file);
    ::unlink (probe.c_str ());
    return true;
}

// A folder the program writes into, made when it is missing (in a folder that is there), that a file can be made in;
// otherwise a message naming it and false.
inline bool OutputFolder (const char* program, const std::string& folder)
{
    std::error_code error;
    if (std::filesystem::is_directory (folder, error))
        return WritableFolder (program, folder);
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
    return WritableFolder (program, folder);
}

// A file the program writes: its folder is there, the path is no folder and the file can be made (or, when it is
// there, a file can be made beside it); checked before the work, leaving nothing behind. Otherwise a message naming
// the mistake and false.
inline bool OutputFile (const char* program, const std::string& path)
{
    std::error_code error;
    const std::filesystem::path file (path);
    const std::string folder = file.has_parent_path () ? file.parent_path ().string () : std::string (".");
    if (!std::filesystem::is_directory (folder, error)) {
        std::fprintf (stderr, "%s: the folder %s of the file %s %s\n", program, folder.c_str (), path.c_str (),
                      std::filesystem::exists (folder, error) ? "is not a folder" : "does not exist");
        return false;
    }
    if (std::filesystem::is_directory (file, error)) {
        std::fprintf (stderr, "%s: %s is a folder, not a file\n", program, path.c_str ());
        return false;
    }
    // The file made and removed again; one that is there is left as it is, and the folder is tried instead.
    const int made = ::open (path.c_str (), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (made >= 0) {
        ::close (made);
        ::unlink (path.c_str ());
        return true;
    }
    if (errno == EEXIST)
        return WritableFolder (program, folder);
    std::fprintf (stderr, "%s: cannot write %s: %s\n", program, path.c_str (), std::strerror (errno));
    return false;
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

/*
 * Gives each fuzzing process its own input file, so that readers which only take a path can run on
 * the fuzzer's bytes. The file name is built from the temporary directory and the process id, and
 * the caller's suffix is added to it. RemoveInputFiles deletes every file in that directory whose
 * name is the stem of the given process followed by a dot.
 */
#include "FuzzTargets.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// The input file's name for a process, without its suffix.
std::string InputFileStem (long process)
{
    // An unset or empty TMPDIR falls back to /tmp, so process 4242 gets the stem
    // /tmp/olvanter-fuzz-4242.
    const char* tmp = std::getenv ("TMPDIR");
    return std::string (tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/olvanter-fuzz-" + std::to_string (process);
}

}  // namespace

std::string FuzzTarget::WriteInputFile (const char* suffix, const std::uint8_t* bytes, std::size_t size)
{
    const std::string path = InputFileStem (getpid ()) + suffix;
    // If the file cannot be opened, the path is still returned, and the reader then meets a
    // missing file.
    if (FILE* file = std::fopen (path.c_str (), "wb")) {
        if (size > 0)
            std::fwrite (bytes, 1, size, file);
        std::fclose (file);
    }
    return path;
}

void FuzzTarget::RemoveInputFiles (long process)
{
    const std::filesystem::path stem = InputFileStem (process);
    const std::string name = stem.filename ().string ();
    std::error_code error;
    // The error_code overloads keep an unreadable directory or a failed removal from throwing. A
    // failed iterator simply yields no entries.
    for (const auto& entry : std::filesystem::directory_iterator (stem.parent_path (), error))
        if (entry.path ().filename ().string ().rfind (name + ".", 0) == 0)
            std::filesystem::remove (entry.path (), error);
}

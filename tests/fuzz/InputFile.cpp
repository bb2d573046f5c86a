#include "FuzzTargets.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

std::string FuzzTarget::WriteInputFile (const char* suffix, const std::uint8_t* bytes, std::size_t size)
{
    const char* tmp = std::getenv ("TMPDIR");
    const std::string path = std::string (tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/olvanter-fuzz-" +
                             std::to_string (getpid ()) + suffix;
    if (FILE* file = std::fopen (path.c_str (), "wb")) {
        if (size > 0)
            std::fwrite (bytes, 1, size, file);
        std::fclose (file);
    }
    return path;
}

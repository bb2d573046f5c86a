#include "FuzzTargets.hpp"

#include <unistd.h>

#include <cstdio>

std::string FuzzTarget::WriteInputFile (const char* suffix, const std::uint8_t* bytes, std::size_t size)
{
    const std::string path = "/tmp/olvanter-fuzz-" + std::to_string (getpid ()) + suffix;
    if (FILE* file = std::fopen (path.c_str (), "wb")) {
        if (size > 0)
            std::fwrite (bytes, 1, size, file);
        std::fclose (file);
    }
    return path;
}

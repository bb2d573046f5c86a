// libFuzzer program of FuzzTarget::ArchiveEntry (see README.md).
#include "FuzzTargets.hpp"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* bytes, std::size_t size)
{
    return FuzzTarget::ArchiveEntry (bytes, size);
}

// libFuzzer program of FuzzTarget::PackageReader (see README.md).
#include "FuzzTargets.hpp"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* bytes, std::size_t size)
{
    return FuzzTarget::PackageReader (bytes, size);
}

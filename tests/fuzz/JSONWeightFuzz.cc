// libFuzzer program of FuzzTarget::JSONWeight (see README.md).
#include "FuzzTargets.hpp"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* bytes, std::size_t size)
{
    return FuzzTarget::JSONWeight (bytes, size);
}

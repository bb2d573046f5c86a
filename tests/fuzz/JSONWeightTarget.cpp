#include "FuzzTargets.hpp"

#include <cstdlib>
#include <string>

#include "../fixtures/GeneratedJSON.hpp"

int FuzzTarget::JSONWeight (const std::uint8_t* bytes, std::size_t size)
{
    // With the key store full, every key of a text costs a string of its own unless the store took it before.
    static const bool filled = [] {
        Fixtures::FillKeyStore ();
        return true;
    }();
    (void)filled;
    const std::string text (reinterpret_cast<const char*> (bytes), size);
    if (Fixtures::BuiltBeyondWeight (text) > 0)
        std::abort ();  // the parse built more than the count weighed
    return 0;
}

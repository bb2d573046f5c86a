// The host's key store in this process, as its run has it.
#include "KeyStoreRun.hpp"

#include <cstdlib>
#include <cstring>

#include "../fixtures/GeneratedJSON.hpp"

namespace WeightTests {

bool KeyStoreFull ()
{
    // Read once per process; unset or any value other than exactly "room" (even "Room") counts as
    // full.
    static const bool full = [] {
        const char* const store = std::getenv ("OLV_KEY_STORE");
        return store == nullptr || std::strcmp (store, "room") != 0;
    }();
    return full;
}

void KeyStoreRun::SetUp ()
{
    // The static initializer runs only at the first test's SetUp in a process, so the store is
    // filled once and later tests find it already filled.
    static const bool prepared = [] {
        if (KeyStoreFull ())
            Fixtures::FillKeyStore ();
        return true;
    }();
    ASSERT_TRUE (prepared);
}

void FullKeyStore::SetUp ()
{
    if (!KeyStoreFull ())
        GTEST_SKIP () << "holds with the key store full (OLV_KEY_STORE=full)";
    KeyStoreRun::SetUp ();
}

}  // namespace WeightTests

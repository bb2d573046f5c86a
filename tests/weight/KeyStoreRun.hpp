// The host's key store in this process, as its run has it (OLV_KEY_STORE, CMakeLists.txt): "full" (the default),
// filled with keys no text uses before any test counts or parses a text, so that every key met after, the package's
// own among them, is a string of its member's own; or "room", left as the process finds it, so that the first keys
// met are taken into the store. The store never gives a key up, and the count asks it about the package's keys once
// for the process: the two are two processes.
#ifndef TESTS_WEIGHT_KEYSTORERUN_HPP
#define TESTS_WEIGHT_KEYSTORERUN_HPP

#include <gtest/gtest.h>

namespace WeightTests {

bool KeyStoreFull ();

// Every test begins with it: the key store as the run has it, filled at the first test of a process that runs with
// it full.
class KeyStoreRun : public testing::Test {
protected:
    void SetUp () override;
};

// A test that holds only with the store full: skipped in a process that runs with it having room.
class FullKeyStore : public KeyStoreRun {
protected:
    void SetUp () override;
};

}  // namespace WeightTests

#endif

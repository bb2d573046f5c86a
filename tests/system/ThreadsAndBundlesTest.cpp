/*
 * Checks USystem's thread records, shared-library loading and bundle version reading against the
 * real platform. In the thread test, the created thread stores the id it sees in the file-local
 * atomic, and the main thread polls until that value leaves -1. The version test writes a version
 * file into a temporary folder and reads it back through buffers of different sizes.
 */
#include "USystem.hpp"

#include "Platform/SystemInfo.hpp"

#include <gtest/gtest.h>

#include "HostTest/Project.hpp"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// -1 means the thread has not run yet; created ids are asserted to be at least 1, so any stored id
// ends the wait.
std::atomic<int> seenNumber {-1};

int RecordOwnNumber ()
{
    seenNumber = USystem::GetThreadId ();
    return 0;
}

}  // namespace

TEST (Threads, RecordsAreNumberedAndFound)
{
    // The test's own thread has id 0, so created threads are numbered from 1.
    EXPECT_EQ (USystem::GetThreadId (), 0);
    const int number = USystem::CreateThread (RecordOwnNumber);
    ASSERT_GE (number, 1);
    // Polls at most 500 times with a 2 ms sleep, about one second, and stops as soon as the thread
    // has stored its id.
    for (int i = 0; i < 500 && seenNumber == -1; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    EXPECT_EQ (seenNumber.load (), number);
    EXPECT_TRUE (USystem::TerminateThread (number));
    // Id n is kept at index n - 1, so id 1 is slot 0; terminating a thread clears its slot.
    EXPECT_EQ (USystem::threads.items[number - 1], nullptr);
    // An id with no record still reports success.
    EXPECT_TRUE (USystem::TerminateThread (number + 100));
    // A null entry point creates nothing and returns 0, an id no created thread can have.
    EXPECT_EQ (USystem::CreateThread (nullptr), 0);
}

TEST (SharedLibraries, LoadFindAndClose)
{
    void* library = USystem::OpenSharedLibrary ("libc.so.6");
    ASSERT_NE (library, nullptr);
    using Length = size_t (*) (const char*);
    Length length = reinterpret_cast<Length> (USystem::GetSharedFunctionAddress (library, "strlen"));
    ASSERT_NE (length, nullptr);
    EXPECT_EQ (length ("abc"), 3u);
    EXPECT_EQ (USystem::GetSharedFunctionAddress (nullptr, "strlen"), nullptr);
    USystem::CloseSharedLibrary (library);
    USystem::CloseSharedLibrary (nullptr);
    EXPECT_EQ (USystem::OpenSharedLibrary ("/nonexistent/libolv.so"), nullptr);
}

TEST (Bundles, VersionFromTheBundleFolder)
{
    const HostTest::TempFolder folder;  // removed with the version file when the test ends
    const std::string& bundle = folder.Path ();
    const std::string versionFile = bundle + "/" + Platform::BundleVersionFileName;

    char text[USystem::MaxVersionLength + 1];
    // With no version file the call fails and leaves the buffer as an empty string.
    EXPECT_FALSE (USystem::GetVersionText (bundle.c_str (), text, sizeof (text)));
    EXPECT_STREQ (text, "");

    // Only the text before the CR LF is taken; the second line is ignored.
    std::ofstream (versionFile) << "27.3.0.4100\r\nsecond line\n";
    EXPECT_TRUE (USystem::GetVersionText (bundle.c_str (), text, sizeof (text)));
    EXPECT_STREQ (text, "27.3.0.4100");

    char small[5] = "xxxx";
    // "27.3.0.4100" needs 12 bytes with its terminator, so a 5-byte buffer makes the call fail and
    // empties the buffer rather than cutting the text.
    EXPECT_FALSE (USystem::GetVersionText (bundle.c_str (), small, sizeof (small)));
    EXPECT_STREQ (small, "");

    // At most 40 bytes of version text.
    std::ofstream (versionFile) << std::string (60, '9') << "\n";
    // An overlong line in the file is cut to MaxVersionLength and the call still succeeds, unlike
    // a caller buffer that is too small; a trailing slash on the folder path is accepted.
    EXPECT_TRUE (USystem::GetVersionText ((bundle + "/").c_str (), text, sizeof (text)));
    EXPECT_EQ (std::string (text), std::string (USystem::MaxVersionLength, '9'));
}
